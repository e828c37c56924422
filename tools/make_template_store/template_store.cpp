/*
 * Builds the template store in three steps. WriteTemplateStore first reserves a unique temporary
 * name beside the target and frees it. Build then creates that file, connects to it and fills it
 * inside one transaction. Last, the finished file is renamed over the target. Fill inserts the
 * categories, then sections numbered per category, then starter items numbered per section, then
 * any generated benchmark rows. On any failure the temporary file is deleted and the message goes
 * to `error`.
 */
#include "template_store.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "store/catalogue.h"
#include "store/link_store.h"
#include "store/transaction.h"

namespace marvolt::tools {

namespace sql = store::sql;
using store::LinkStore;

namespace {

// One starter row, inserted only if its category and section pair also appears in kSections.
struct StarterItem {
  const char* category;
  const char* section;
  const char* name;
  const char* path;
};

// Paths that exist on any Debian machine, so file items show real icons.
const StarterItem kStarterItems[] = {
    {"常用", "网站", "示例网站", "https://www.example.com/"},
    {"常用", "网站", "Debian", "https://www.debian.org/"},
    {"常用", "网站", "维基百科", "https://zh.wikipedia.org/"},
    {"常用", "程序", "Bash", "/usr/bin/bash"},
    {"常用", "文档", "hosts", "/etc/hosts"},
    {"常用", "文档", "文档目录", "/usr/share/doc"},
    {"工作", "项目", "主目录", "/home"},
    {"工作", "资料", "SQLite", "https://www.sqlite.org/"},
};

struct StarterSection {
  const char* category;
  const char* section;
};

const char* const kCategories[] = {"常用", "工作"};
// Each category's sections must stay contiguous here, because Fill restarts the position count
// whenever the category changes.
const StarterSection kSections[] = {
    {"常用", "网站"}, {"常用", "程序"}, {"常用", "文档"}, {"工作", "项目"}, {"工作", "资料"},
};
constexpr const char* kNote = "无";
constexpr std::int64_t kFillerPerSection = 1000;

// Zero-pads `n` to `width` digits, e.g. ("条目 ", 42, 6) gives "条目 000042"; wider numbers keep all
// their digits.
std::string Numbered(const char* prefix, std::int64_t n, int width) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%0*lld", width, static_cast<long long>(n));
  return std::string(prefix) + digits;
}

// Alternates web addresses and file paths, as a real store mixes them.
std::string GeneratedPath(std::int64_t n) {
  const std::string digits = Numbered("", n, 6);
  return n % 2 == 0 ? "https://www.example.com/item/" + digits + ".html"
                    : "/usr/share/doc/item-" + digits;
}

bool Fill(LinkStore& store, const BenchFill& fill) {
  bool ok = true;
  // Execute runs before `&& ok`, so every statement is still tried after a failure; `ok` stays
  // false once any fails.
  auto run = [&](const store::Statement& statement) { ok = store.Execute(statement) && ok; };

  for (const char* category : kCategories) run(sql::InsertCategory(category));
  std::int64_t position = 0;
  const char* previous = "";
  for (const auto& s : kSections) {
    // Positions restart at 1 for each new category: 常用 gets 1, 2, 3 and 工作 gets 1, 2.
    position = std::strcmp(previous, s.category) == 0 ? position + 1 : 1;
    previous = s.category;
    run(sql::InsertSection(s.category, s.section, position));
  }
  for (const auto& s : kSections) {
    std::int64_t n = 0;
    for (const auto& item : kStarterItems) {
      if (std::strcmp(item.category, s.category) == 0 && std::strcmp(item.section, s.section) == 0) {
        // Items are numbered from 1 within their section, in kStarterItems order.
        run(sql::InsertItemAt(item.category, item.section, item.name, item.path, kNote, ++n));
      }
    }
  }

  // The total is never below the section items, so every requested 基准 item is made.
  const std::int64_t total = std::max(fill.totalItems, fill.sectionItems);
  if (total <= 0) return ok;
  // Position 4 follows the three starter sections of 常用. The section is created whenever the total
  // is positive, even with zero section items.
  run(sql::InsertSection(kBenchCategory, kBenchSection, 4));
  std::int64_t made = 0;
  // `made` counts generated items across both loops, so names and paths continue from 000000
  // without repeats.
  for (std::int64_t i = 1; i <= fill.sectionItems; ++i, ++made) {
    run(sql::InsertItemAt(kBenchCategory, kBenchSection, Numbered("条目 ", made, 6),
                          GeneratedPath(made), kNote, i));
  }
  // Filler sections take positions from 3, after 项目 and 资料. For 10,000 section items and 100,000
  // in all, 90,000 filler items fill 填充 001 to 填充 090.
  for (std::int64_t section = 1; made < total; ++section) {
    const std::string name = Numbered("填充 ", section, 3);
    run(sql::InsertSection("工作", name, section + 2));
    // At most 1,000 per section; the last section holds whatever remains.
    for (std::int64_t i = 1; i <= kFillerPerSection && made < total; ++i, ++made) {
      run(sql::InsertItemAt("工作", name, Numbered("条目 ", made, 6), GeneratedPath(made), kNote, i));
    }
  }
  return ok;
}

bool Build(const std::string& tempPath, const std::string& password, const BenchFill& fill,
           std::string& error) {
  if (!store::CreateStore(tempPath, password)) {
    error = "cannot create the store file";
    return false;
  }
  LinkStore store;
  if (!store.Connect(tempPath, password)) {
    error = "cannot open the new store: " + store.LastError();
    return false;
  }
  // One transaction: many thousands of inserts in a few hundred ms.
  store::Transaction transaction(store);
  // Short-circuits: if the transaction did not start or any insert failed, Commit is never called.
  const bool ok = transaction.Active() && Fill(store, fill) && transaction.Commit();
  if (!ok) error = "cannot write the rows: " + store.LastError();
  return ok;
}

}  // namespace

bool WriteTemplateStore(const std::string& path, const std::string& password,
                        const BenchFill& fill, std::string* error) {
  std::string message;
  // A unique name beside the target, so the final rename stays on one file
  // system; CreateStore insists on creating the file itself.
  std::vector<char> temp(path.begin(), path.end());
  // `sizeof suffix` counts the terminating NUL, so the buffer ends in one as mkstemp needs; the
  // six X's become the unique part.
  const char suffix[] = ".tmp-XXXXXX";
  temp.insert(temp.end(), suffix, suffix + sizeof suffix);
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    if (error) *error = std::string("cannot create a file beside the target: ") + std::strerror(errno);
    return false;
  }
  ::close(fd);
  // mkstemp only reserved a unique name; the file is removed again so CreateStore can create it
  // itself.
  const std::string tempPath(temp.data());
  ::unlink(tempPath.c_str());

  bool ok = Build(tempPath, password, fill, message);
  // Renames only after a complete build; rename replaces any existing file at `path`.
  if (ok && std::rename(tempPath.c_str(), path.c_str()) != 0) {
    message = std::string("cannot replace the target: ") + std::strerror(errno);
    ok = false;
  }
  // Any failure, in the build or the rename, removes the temporary file, so `path` keeps its old
  // contents.
  if (!ok) {
    ::unlink(tempPath.c_str());
    if (error) *error = message;
  }
  return ok;
}

}  // namespace marvolt::tools
