// Taking over a store left by the Windows program: a Jet 4 file of 10,000
// items (three categories, 30 sections) converted into a keyed store, as the
// start does it (in a child process, then moved into place), and the same
// conversion in this process, which shows what the child costs. The
// progress window appears only past 1 s; the goal is to stay below it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "jet_store_samples.h"
#include "jet_writer.h"
#include "settings/setting_keys.h"
#include "store/jet_import.h"

namespace {

namespace fs = std::filesystem;
const std::string kPassword{marvolt::settings::key::kStorePassword.fallback};

// A folder with the Jet file of `items` items, made once per size.
class Fixture {
 public:
  explicit Fixture(int items) {
    std::string pattern = (fs::temp_directory_path() / "marvolt-jet-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    marvolt::testing::JetWriteOptions options;
    options.password = marvolt::testing::kJetStorePassword;
    std::string error;
    if (!marvolt::testing::WriteJetFile(Jet(), marvolt::testing::JetBenchStoreTables(items), options, &error)) {
      std::fprintf(stderr, "cannot write the Jet file: %s\n", error.c_str());
      std::abort();
    }
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Jet() const { return (dir_ / "source.mdb").string(); }
  fs::path Files() const { return dir_ / "Files"; }

  // A program folder whose kv.dit is the Jet file again.
  void Reset() const {
    std::error_code ec;
    fs::remove_all(Files(), ec);
    fs::create_directories(Files());
    fs::copy_file(Jet(), Files() / "kv.dit");
  }

 private:
  fs::path dir_;
};

const Fixture& FixtureOf(int items) {
  static const Fixture ten(10'000);
  static const Fixture fifty(50'000);
  return items == 10'000 ? ten : fifty;
}

void BM_ImportAtStart(benchmark::State& state) {
  const Fixture& fixture = FixtureOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    fixture.Reset();
    const auto plan = marvolt::store::PlanJetImport(fixture.Files().string());
    state.ResumeTiming();
    const auto result = marvolt::store::ImportJetStore(plan, kPassword);
    if (!result.ok) state.SkipWithError(result.cause.c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImportAtStart)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvertInThisProcess(benchmark::State& state) {
  const Fixture& fixture = FixtureOf(static_cast<int>(state.range(0)));
  const std::string out = (fixture.Files() / "converted.dit").string();
  for (auto _ : state) {
    state.PauseTiming();
    fixture.Reset();
    state.ResumeTiming();
    const auto result = marvolt::store::ConvertJetFile(fixture.Jet(), out, kPassword);
    if (!result.ok) state.SkipWithError(result.cause.c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ConvertInThisProcess)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
