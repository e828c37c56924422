// The real `update` program as a user runs it, against its floor in the
// same run. The program: started in a program folder of its own (Files/n.txt
// "3", the bench's update key, 主机 pointing at nginx on 127.0.0.1), "更新"
// pressed with the pointer, timed from the press to its box "更新完毕！可以
// 重新启动" (download over five connections, signature, extraction into
// staging, the move into place). The floor: aria2c -x5 -s5 -k1M of the same
// archive (-k1M: the engine's own split size; aria2c's default 20M would
// give the 53 MiB archive two connections), then unzip -o into a fresh
// folder. Runs alternate, so both see the same machine; medians are printed.
// The download part of the program's time is read from nginx's log (press
// to the archive's last byte served): where the time goes, not a figure
// that stands for the program.
//
// Needs an X server and a D-Bus session (the box's text is read on the
// accessibility bus, as the end-to-end tests read it), and nginx, zip,
// unzip, aria2c and xdotool:
//   ninja -C build updater_process_bench
//   dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp"
//     build/bench/updater/updater_process_bench [runs (5)]
// (one command line).
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "accessible_texts.h"
#include "bench_payload.h"
#include "nginx_host.h"
#include "program_folder.h"
#include "update_host.h"
#include "updater_process.h"
#include "updater_screen.h"
#include "xdotool_driver.h"

using namespace marvolt::testing;

namespace {

constexpr qint64 kMiB = 1048576;
// Longest any one run may take: 200 MiB at 25 MiB/s is 8 s.
constexpr int kRunDeadlineMs = 180000;
const QString kNotes = QStringLiteral("Marvolt 4 更新说明：\r\n1. 新的皮肤");
const QString kDone = QStringLiteral("更新完毕！可以重新启动");

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

QByteArray Noise(qint64 size, std::mt19937_64& random) {
  QByteArray bytes(size, Qt::Uninitialized);
  qint64 i = 0;
  for (; i + 8 <= size; i += 8) {
    const std::uint64_t word = random();
    std::memcpy(bytes.data() + i, &word, 8);
  }
  for (; i < size; ++i) bytes[i] = static_cast<char>(random());
  return bytes;
}

// One archive of the bench: what the maker zips, and what lands where.
struct Release {
  QString label;
  QString from;  // work folder of the site
  QStringList names;
  QMap<QString, qint64> sizes;  // every file of the release by its path in the archive
};

// One file of 200 MiB that deflate cannot shrink (zip stores it).
std::optional<Release> MakeLargeRelease(const UpdateSite& site) {
  Release release{QStringLiteral("200 MiB, one file"), QStringLiteral("large"), {QStringLiteral("payload.bin")}, {}};
  std::mt19937_64 random(7);
  const qint64 size = 200 * kMiB;
  if (!site.PutWork(release.from + QStringLiteral("/payload.bin"), Noise(size, random))) return std::nullopt;
  release.sizes[QStringLiteral("payload.bin")] = size;
  return release;
}

// 2,000 files of about 50 KiB in 40 folders, half noise and half text.
std::optional<Release> MakeManyFilesRelease(const UpdateSite& site) {
  Release release{QStringLiteral("2,000 files"), QStringLiteral("many"), {QStringLiteral("data")}, {}};
  std::mt19937_64 random(11);
  for (int i = 0; i < marvolt::bench::kManyFiles; ++i) {
    const QByteArray bytes = QByteArray::fromStdString(marvolt::bench::ManyFilesEntry(random, i));
    const QString name = QStringLiteral("data/") + QString::fromStdString(marvolt::bench::ManyFilesName(i));
    if (!site.PutWork(release.from + u'/' + name, bytes)) return std::nullopt;
    release.sizes[name] = bytes.size();
  }
  return release;
}

qint64 Unpacked(const Release& release) {
  qint64 total = 0;
  for (qint64 size : release.sizes) total += size;
  return total;
}

// "" when every file of the release is in folder with its size.
QString Missing(const Release& release, const QString& folder) {
  for (auto it = release.sizes.cbegin(); it != release.sizes.cend(); ++it) {
    const QFileInfo file(folder + u'/' + it.key());
    if (!file.isFile() || file.size() != it.value()) return it.key();
  }
  return {};
}

void Sync() { QProcess::execute(QStringLiteral("sync"), {}); }

struct ProgramTimes {
  double seconds = 0;
  double downloadSeconds = 0;   // press to the archive's last byte served
  double signatureSeconds = 0;  // press to the signature served (the check and extraction follow)
};

// One run of the real updater in a fresh program folder; nullopt (and why,
// printed) when it did not end with its done box.
std::optional<ProgramTimes> RunProgram(const UpdateHost& host, const Release& release) {
  auto fail = [](const QString& why) {
    std::printf("  update: %s\n", qPrintable(why));
    return std::nullopt;
  };
  ProgramFolder program(host.HostName(), host.key);
  if (!program.ok() || !program.Put(QStringLiteral("Files/n.txt"), "3")) return fail(QStringLiteral("no program folder"));
  Sync();
  UpdaterProcess process(program);
  UpdaterScreen screen;
  const QString came = screen.WaitForMainWindow(process.Pid());
  if (!came.isEmpty()) return fail(came);
  // Pressed once the notes are there, as a user who has read them.
  QStringList seen;
  if (!WaitForAccessibleText(screen.Pid(), QStringLiteral("更新说明"), &seen)) {
    return fail(QStringLiteral("no notes: ") + seen.join(u'|'));
  }

  // The pointer rests on "更新" first, as UpdaterScreen::PressUpdate has it;
  // the clock starts before the click's xdotool, whose start-up it counts
  // (xdotool lingers 100 ms after a click: a clock started after it
  // would miss the first 100 ms of the program's work).
  const QPoint button = screen.UpdateButtonCenter();
  Xdotool({QStringLiteral("mousemove"), QString::number(button.x()), QString::number(button.y()),
           QStringLiteral("sleep"), QStringLiteral("0.15")});
  QElapsedTimer clock;
  clock.start();
  const double pressed = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
  Xdotool({QStringLiteral("click"), QStringLiteral("1")});
  if (screen.WaitForDownloadWindow().isEmpty()) return fail(QStringLiteral("no DownloadWindow"));
  QString box;
  while (box.isEmpty() && clock.elapsed() < kRunDeadlineMs) box = screen.WaitForBox();
  ProgramTimes times;
  times.seconds = double(clock.elapsed()) / 1000;
  if (box.isEmpty()) return fail(QStringLiteral("no box at the end"));
  if (!WaitForAccessibleText(screen.Pid(), kDone, &seen)) return fail(QStringLiteral("it said: ") + seen.join(u'|'));
  if (!UpdaterScreen::AnswerBox(box, QStringLiteral("Return")) || process.ExitCode() != 0) {
    return fail(QStringLiteral("it did not end after its box"));
  }
  const QString missing = Missing(release, program.Path());
  if (!missing.isEmpty()) return fail(missing + QStringLiteral(" was not installed"));

  double lastByte = pressed;
  double signature = pressed;
  for (const AccessLine& line : host.nginx->AccessLog()) {
    if (line.end < pressed) continue;
    const QString uri = QString::fromStdString(line.uri);
    if (uri == UpdateHost::kArchivePath) lastByte = std::max(lastByte, line.end);
    if (uri == UpdateHost::kArchivePath + QStringLiteral(".sig")) signature = std::max(signature, line.end);
  }
  times.downloadSeconds = lastByte - pressed;
  times.signatureSeconds = signature - pressed;
  return times;
}

struct FloorTimes {
  double aria2c = 0;
  double unzip = 0;
};

bool Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.start(program, args);
  return p.waitForFinished(kRunDeadlineMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// aria2c of the archive into a fresh folder, then unzip into another.
std::optional<FloorTimes> RunFloor(const UpdateHost& host, const Release& release) {
  QTemporaryDir work;
  const QString out = work.filePath(QStringLiteral("out"));
  if (!work.isValid() || !QDir().mkpath(out)) return std::nullopt;
  const QString archive = work.filePath(QStringLiteral("kvupdate.temp"));
  Sync();
  FloorTimes times;
  QElapsedTimer clock;
  clock.start();
  if (!Run(QStringLiteral("aria2c"),
           {QStringLiteral("-x5"), QStringLiteral("-s5"), QStringLiteral("-k1M"), QStringLiteral("-q"),
            QStringLiteral("--allow-overwrite=true"), QStringLiteral("--auto-file-renaming=false"),
            QStringLiteral("-d"), work.path(), QStringLiteral("-o"), QStringLiteral("kvupdate.temp"),
            QString::fromStdString(host.Url(UpdateHost::kArchivePath))})) {
    std::printf("  aria2c failed\n");
    return std::nullopt;
  }
  times.aria2c = double(clock.restart()) / 1000;
  if (!Run(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), archive, QStringLiteral("-d"), out})) {
    std::printf("  unzip failed\n");
    return std::nullopt;
  }
  times.unzip = double(clock.elapsed()) / 1000;
  const QString missing = Missing(release, out);
  if (!missing.isEmpty()) {
    std::printf("  unzip left out %s\n", qPrintable(missing));
    return std::nullopt;
  }
  return times;
}

// Both sides `runs` times, alternating which goes first.
void Compare(UpdateHost& host, const Release& release, const char* capLabel, const std::string& limitRate, int runs) {
  const QString started = host.Start(kNotes, limitRate);
  if (!started.isEmpty()) {
    std::printf("%s: %s\n", capLabel, qPrintable(started));
    return;
  }
  std::vector<double> program, programDownload, programSignature, floor, aria2c, unzip;
  for (int run = 0; run < runs; ++run) {
    for (const bool programNow : {run % 2 == 0, run % 2 != 0}) {
      if (programNow) {
        const std::optional<ProgramTimes> t = RunProgram(host, release);
        if (!t) return;
        program.push_back(t->seconds);
        programDownload.push_back(t->downloadSeconds);
        programSignature.push_back(t->signatureSeconds);
      } else {
        const std::optional<FloorTimes> t = RunFloor(host, release);
        if (!t) return;
        floor.push_back(t->aria2c + t->unzip);
        aria2c.push_back(t->aria2c);
        unzip.push_back(t->unzip);
      }
    }
  }
  const double archiveMiB = double(QFileInfo(host.site.Local(UpdateHost::kArchivePath)).size()) / kMiB;
  std::printf("%-18s %-23s update %6.0f ms   floor %6.0f ms   ratio %.2f\n", qPrintable(release.label), capLabel,
              Median(program) * 1000, Median(floor) * 1000, Median(program) / Median(floor));
  std::printf("%-42s update: archive in %5.0f ms (%.0f MiB/s), signature fetched at %5.0f ms\n", "",
              Median(programDownload) * 1000, archiveMiB / Median(programDownload), Median(programSignature) * 1000);
  std::printf("%-42s floor:  aria2c %5.0f ms (%.0f MiB/s) + unzip %5.0f ms   (archive %.0f MiB)\n", "",
              Median(aria2c) * 1000, archiveMiB / Median(aria2c), Median(unzip) * 1000, archiveMiB);
  std::fflush(stdout);
}

bool ToolsPresent() {
  bool ok = true;
  for (const char* tool : {"zip", "unzip", "aria2c", "xdotool", "sync"}) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
      std::printf("%s is not installed\n", tool);
      ok = false;
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // The updater inherits these: its windows on the X server, its texts on
  // the accessibility bus.
  qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::printf("needs an X server: run it under xvfb-run (see the top of %s)\n", __FILE__);
    return 1;
  }
  // Its connection stays open all along: an X server with no client left
  // resets, and a program that connects meanwhile fails to start.
  QGuiApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  if (!ToolsPresent()) return 1;
  const QString bus = JoinAccessibilityBus();
  if (!bus.isEmpty()) {
    std::printf("%s\n", qPrintable(bus));
    return 1;
  }
  using Maker = std::optional<Release> (*)(const UpdateSite&);
  for (const Maker make : {Maker(MakeLargeRelease), Maker(MakeManyFilesRelease)}) {
    UpdateHost host;
    const std::optional<Release> release = make(host.site);
    if (!release) {
      std::printf("the release was not written\n");
      return 1;
    }
    const QString published = host.PublishArchive(release->from, release->names, host.key);
    if (!published.isEmpty()) {
      std::printf("%s\n", qPrintable(published));
      return 1;
    }
    std::printf("%s: %.0f MiB unpacked, %d runs each\n", qPrintable(release->label),
                double(Unpacked(*release)) / kMiB, runs);
    Compare(host, *release, "uncapped", "", runs);
    Compare(host, *release, "5 MiB/s per connection", "5m", runs);
  }
  return 0;
}
