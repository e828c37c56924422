// make_bench_store PROGRAM_DIR N: a program directory whose store holds one
// section of N items.
#include <QDir>
#include <cstdio>
#include <string>

#include "bench_store.h"
#include "settings/setting_keys.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_bench_store PROGRAM_DIR N\n");
    return 2;
  }
  const std::string dir = argv[1];
  QDir().mkpath(QString::fromStdString(dir + "/Files"));
  const std::string path = dir + "/Files/kv.dit";
  QFile::remove(QString::fromStdString(path));
  const std::string password{marvolt::settings::key::kStorePassword.fallback};
  return marvolt::bench::MakeSectionStore(path, password, std::stoi(argv[2])) ? 0 : 1;
}
