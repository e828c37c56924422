// The updater's download engine and extractor against the tools users
// know: aria2c -x5 -s5 on the same nginx in the same run (goal: at least
// 0.8 times its speed) and unzip on the same archive (goal: at most 1.3
// times its time). Prints medians; runs alternate so both see the same
// machine.
//   updater_bench [download-runs] [extract-runs]
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "bench_payload.h"
#include "nginx_host.h"
#include "update_signing.h"
#include "updater/download_engine.h"
#include "updater/signature_check.h"
#include "updater/update_extractor.h"
#include "updater_test_files.h"

namespace {

namespace fs = std::filesystem;
using marvolt::testing::NginxHost;
using marvolt::testing::NginxOptions;
using marvolt::testing::TempFolder;
using Clock = std::chrono::steady_clock;

// One MiB in bytes: the block size WriteNoise writes and the divisor for every MiB figure printed.
constexpr std::int64_t kMiB = 1048576;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Takes a copy so sorting leaves the caller's samples alone; with an even count it returns the
// upper middle value, e.g. index 2 of four.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// std::system returns a wait status, so success needs a normal exit with code 0; a command killed
// by a signal counts as a failure.
bool Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The fixed seed gives the same bytes every run, and random words keep the file from compressing,
// so compression cannot help either downloader.
void WriteNoise(const fs::path& file, std::int64_t size) {
  std::mt19937_64 random(7);
  std::ofstream out(file, std::ios::binary);
  std::vector<std::uint64_t> block(kMiB / 8);
  for (std::int64_t done = 0; done < size; done += kMiB) {
    for (auto& word : block) word = random();
    // The last block is cut to what remains: for 2.5 MiB the third pass writes only 0.5 MiB.
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(std::min(kMiB, size - done)));
  }
}

// One download with the updater's engine and its settings; seconds.
double EngineDownload(const std::string& url, const fs::path& file) {
  // The callback sets done and result while this thread waits, so both are read and written only
  // under this mutex.
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::int64_t result = -1;
  marvolt::updater::DownloadEngine engine;
  // The clock starts before Add, so setting up the task counts in the time.
  const auto start = Clock::now();
  const auto task = engine.Add(marvolt::updater::UpdateDownloadSettings(
      {}, url, file.string(), [&](int event, marvolt::updater::TaskHandle, std::int64_t value) {
        // Only the end event matters here; its value is the task's result, where 0 is read as
        // success below.
        if (event == marvolt::updater::kTaskEnded) {
          std::lock_guard lock(mutex);
          done = true;
          result = value;
          ended.notify_all();
        }
        return 0;
      }));
  // A task handle of 0 means the engine refused the task; -1 is the failure mark CompareDownloads
  // checks for.
  if (task == 0) return -1;
  std::unique_lock lock(mutex);
  // The predicate covers an end that comes before the wait begins, as well as spurious wake-ups.
  ended.wait(lock, [&] { return done; });
  return result == 0 ? Seconds(start) : -1;
}

double Aria2cDownload(const std::string& url, const fs::path& file) {
  const auto start = Clock::now();
  // Overwriting and no renaming make aria2c write exactly the path the engine writes, so the same
  // size check applies to both.
  const bool ok = Shell("aria2c -x5 -s5 -q --allow-overwrite=true --auto-file-renaming=false -d '" +
                        file.parent_path().string() + "' -o '" + file.filename().string() + "' '" + url + "'");
  return ok ? Seconds(start) : -1;
}

void CompareDownloads(const char* name, const std::string& limitRate, const fs::path& www, std::int64_t size,
                      int runs) {
  std::string why;
  // An empty rate leaves nginx uncapped; "5m" caps each connection.
  const auto nginx = NginxHost::Start(www, NginxOptions{limitRate, {}}, &why);
  if (!nginx) {
    std::printf("%s: %s\n", name, why.c_str());
    return;
  }
  TempFolder out;
  std::vector<double> ours, theirs;
  for (int run = 0; run < runs; ++run) {
    // Run 0 goes engine then aria2c, run 1 the other way round, so neither side always gets the
    // warmer cache or the quieter machine.
    for (const bool engineFirst : {run % 2 == 0, run % 2 != 0}) {
      const fs::path file = out.path() / "kvupdate.temp";
      fs::remove(file);
      // The .aria2 control file is removed too, so aria2c starts fresh instead of resuming the
      // last run's file.
      fs::remove(file.string() + ".aria2");
      const double s = engineFirst ? EngineDownload(nginx->Url("/update.zip"), file)
                                   : Aria2cDownload(nginx->Url("/update.zip"), file);
      // A run also fails when the file is not exactly the served size.
      if (s < 0 || fs::file_size(file) != static_cast<std::uintmax_t>(size)) {
        std::printf("%s: a download failed\n", name);
        return;
      }
      (engineFirst ? ours : theirs).push_back(s);
    }
  }
  // Speeds come from median times: 200 MiB in 2.0 s against 1.6 s gives 100 and 125 MiB/s, a ratio
  // of 0.80.
  const double mib = static_cast<double>(size) / kMiB;
  const double a = mib / Median(ours);
  const double b = mib / Median(theirs);
  std::printf("download %-28s engine %7.1f MiB/s   aria2c -x5 -s5 %7.1f MiB/s   ratio %.2f (goal >= 0.8)\n", name, a, b,
              a / b);
}

void CompareExtraction(int runs) {
  TempFolder work;
  const fs::path source = work.path() / "source";
  // 2,000 files, 100 MiB in all: half noise, half text, in 40 folders.
  std::mt19937_64 random(11);
  for (int i = 0; i < marvolt::bench::kManyFiles; ++i) {
    marvolt::testing::WriteFile(source / marvolt::bench::ManyFilesName(i), marvolt::bench::ManyFilesEntry(random, i));
  }
  const fs::path archive = work.path() / "update.zip";
  // zip runs inside source so the entries are stored as dirN/fileM.bin, with no outer folder.
  if (!Shell("cd '" + source.string() + "' && zip -q -r '" + archive.string() + "' .")) {
    std::printf("extraction: zip failed\n");
    return;
  }
  std::uintmax_t unpacked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(source)) {
    if (entry.is_regular_file()) unpacked += entry.file_size();
  }
  std::vector<double> ours, theirs;
  for (int run = 0; run < runs; ++run) {
    for (const bool oursFirst : {run % 2 == 0, run % 2 != 0}) {
      const fs::path program = work.path() / "program";
      fs::remove_all(program);
      fs::create_directories(program);
      // UpdateFiles names where the updater expects its archive under the program folder; the copy
      // is put there for both tools.
      const marvolt::updater::UpdateFiles files(program);
      fs::copy_file(archive, files.archive);
      // Flushing the copy first keeps its writeback out of whichever extraction is timed next.
      Shell("sync");
      const auto start = Clock::now();
      if (oursFirst) {
        if (!marvolt::updater::ExtractUpdate(files, {}).ok()) {
          std::printf("extraction failed\n");
          return;
        }
      } else if (!Shell("unzip -q -o '" + files.archive.string() + "' -d '" + program.string() + "'")) {
        std::printf("unzip failed\n");
        return;
      }
      (oursFirst ? ours : theirs).push_back(Seconds(start));
    }
  }
  std::printf("extract  2,000 files, %.0f MiB          updater %6.0f ms   unzip %6.0f ms   ratio %.2f (goal <= 1.3)\n",
              static_cast<double>(unpacked) / kMiB, Median(ours) * 1000, Median(theirs) * 1000,
              Median(ours) / Median(theirs));
}

// The check that stands between download and extraction.
void TimeSignatureCheck(const fs::path& archive, std::int64_t size) {
  TempFolder program;
  fs::create_directories(program.path() / "Files");
  const marvolt::testing::UpdateSigningKey key;
  const std::string signature = key.Sign(archive);
  // Without a public key or a signature there is nothing to time, so the check is skipped without
  // a message.
  if (!key.WritePublicKey(marvolt::updater::PublicKeyPath(program.path())) || signature.empty()) return;
  std::vector<double> times;
  for (int run = 0; run < 3; ++run) {
    const auto start = Clock::now();
    const auto verdict =
        marvolt::updater::VerifyArchiveSignature(archive, signature, marvolt::updater::PublicKeyPath(program.path()));
    times.push_back(Seconds(start));
    if (verdict != marvolt::updater::SignatureVerdict::Good) {
      std::printf("signature check failed\n");
      return;
    }
  }
  // Integer division: 200 MiB prints as 200.
  std::printf("signature check of %lld MiB                    %6.0f ms\n", static_cast<long long>(size / kMiB),
              Median(times) * 1000);
}

}  // namespace

int main(int argc, char** argv) {
  // Defaults are 3 download runs and 5 extraction runs.
  const int downloadRuns = argc > 1 ? std::atoi(argv[1]) : 3;
  const int extractRuns = argc > 2 ? std::atoi(argv[2]) : 5;
  TempFolder www;
  const std::int64_t size = 200 * kMiB;
  // nginx serves this noise as /update.zip; it is only downloaded and signed, never extracted.
  WriteNoise(www.path() / "update.zip", size);
  CompareDownloads("200 MiB, uncapped", "", www.path(), size, downloadRuns);
  CompareDownloads("200 MiB, 5 MiB/s per connection", "5m", www.path(), size, downloadRuns);
  TimeSignatureCheck(www.path() / "update.zip", size);
  CompareExtraction(extractRuns);
  return 0;
}
