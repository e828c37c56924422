#include "store/schema.h"

namespace marvolt::store::schema {

const std::vector<std::string>& TableStatements() {
  static const std::vector<std::string> statements = {
      "CREATE TABLE 分类表 (分类名 TEXT)",
      "CREATE TABLE 栏目表 (分类名 TEXT, 栏目名 TEXT, 位置标识 SMALLINT)",
      "CREATE TABLE 项目表 (分类名 TEXT, 栏目名 TEXT, 项目名 TEXT, 项目路径 TEXT, 项目备注 TEXT, "
      "位置标识 SMALLINT)",
  };
  return statements;
}

const std::vector<std::string>& IndexStatements() {
  // The section and item lists are read by owner and ordered by position.
  static const std::vector<std::string> statements = {
      "CREATE INDEX IF NOT EXISTS 项目表_位置 ON 项目表 (分类名, 栏目名, 位置标识)",
      "CREATE INDEX IF NOT EXISTS 栏目表_位置 ON 栏目表 (分类名, 位置标识)",
  };
  return statements;
}

}  // namespace marvolt::store::schema
