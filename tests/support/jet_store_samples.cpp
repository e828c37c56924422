#include "jet_store_samples.h"

#include <cstdio>
#include <string>

namespace marvolt::testing {
namespace {

JetColumn Text(const char* name) { return {name, JetType::kText, 255, true}; }
JetColumn Memo(const char* name) { return {name, JetType::kMemo, 0, true}; }
JetColumn Short(const char* name) { return {name, JetType::kInteger, 0, false}; }

// A note long enough to need a chain of long-value pages: numbered
// sentences, so a lost or repeated piece shows.
std::string LongNote() {
  std::string note;
  for (int n = 1; note.size() < 15000; ++n) {
    note += "第" + std::to_string(n) + "句：这是一段很长的备注，用来检验跨页保存的长值是否完整。";
  }
  return note;
}

// Long enough for one long-value page of its own.
std::string MediumNote() {
  std::string note;
  for (int n = 1; n <= 12; ++n) note += "下载前先核对版本号 v" + std::to_string(n) + ".0，安装包放在“软件”文件夹。";
  return note;
}

JetTable Categories() {
  return {"分类表", {Text("分类名")}, {{"常用"}, {"工作"}, {"学习资料"}}};
}

std::string Number(int value, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

std::vector<JetTable> JetStoreTables(JetStoreSchema schema) {
  if (schema == JetStoreSchema::kOld) {
    JetTable sections{"栏目表",
                      {Text("分类名"), Text("栏目名")},
                      {{"常用", "搜索引擎"}, {"常用", "新闻"}, {"工作", "项目文档"}, {"学习资料", "编程"}}};
    JetTable items{"项目表",
                   {Text("分类名"), Text("栏目名"), Text("项目名"), Text("项目路径")},
                   {
                       {"常用", "搜索引擎", "百度", "https://www.baidu.com/"},
                       {"常用", "新闻", "新华网", "http://www.xinhuanet.com/"},
                       {"工作", "项目文档", "需求说明书.doc", "D:\\工作\\项目文档\\需求说明书.doc"},
                       {"工作", "项目文档", "周报", std::nullopt},
                       {"学习资料", "编程", "C++ 参考", "https://zh.cppreference.com/w/cpp"},
                       {"学习资料", "编程", "", "E:\\电子书\\"},
                   }};
    return {Categories(), sections, items};
  }

  JetTable sections{"栏目表",
                    {Text("分类名"), Text("栏目名"), Short("位置标识")},
                    {
                        {"常用", "搜索引擎", "1"},
                        {"常用", "新闻", "2"},
                        {"常用", "软件下载", std::nullopt},
                        {"工作", "项目文档", "1"},
                        {"工作", "报表", "0"},
                        {"工作", "常用工具"},  // older than 位置标识
                        {"学习资料", "编程", "1"},
                        {"学习资料", "外语", "32767"},
                    }};
  const std::string longName =
      "一个很长的项目名：现代 C++ 程序设计（第二版）配套网站与练习题答案，以及读者来信整理、勘误表、"
      "示例代码下载和作者博客的链接汇总";
  std::string longAddress = "https://search.example.com/s?wd=";
  for (int n = 0; n < 20; ++n) longAddress += "%E4%B8%AD%E6%96%87" + std::to_string(n);
  longAddress += "&from=收藏夹";
  JetTable items{"项目表",
                 {Text("分类名"), Text("栏目名"), Memo("项目名"), Memo("项目路径"), Memo("项目备注"), Short("位置标识")},
                 {
                     {"常用", "搜索引擎", "百度", "https://www.baidu.com/", "常用搜索", "1"},
                     {"常用", "搜索引擎", "Bing 国际版", "https://www.bing.com/?mkt=zh-CN", std::nullopt, "2"},
                     {"常用", "新闻", "新华网", "http://www.xinhuanet.com/", "", std::nullopt},
                     {"常用", "软件下载", "7-Zip 下载页", "https://www.7-zip.org/download.html", MediumNote(), "1"},
                     {"工作", "项目文档", "需求说明书.docx", "D:\\工作\\项目文档\\需求说明书.docx", LongNote(), "1"},
                     {"工作", "项目文档", "周报", "\\\\fileserver\\共享\\周报\\2008年第12周.xls", "每周五更新", "2"},
                     {"工作", "报表", "季度报表文件夹", "E:\\报表\\2008\\", std::nullopt, "0"},
                     {"工作", "常用工具", "记事本", "C:\\WINDOWS\\system32\\notepad.exe"},  // older than the upgrade
                     {"工作", "常用工具", "计算器", "C:\\WINDOWS\\system32\\calc.exe"},
                     {"学习资料", "编程", "C++ 参考", "https://zh.cppreference.com/w/cpp", "标准库参考 (C++20)", "1"},
                     {"学习资料", "编程", longName, longAddress, "名字和地址都很长", "2"},
                     // 一 is U+4E00: a character with a zero low byte keeps an otherwise compressible text plain.
                     {"学习资料", "外语", "英语听力 第一课", "F:\\学习\\English Listening\\Unit 01.mp3",
                      "Lesson 一: listen and repeat", "32767"},
                     {"学习资料", "外语", "日语五十音", std::nullopt, std::nullopt, "-1"},
                 }};
  return {Categories(), sections, items};
}

std::vector<JetTable> JetBenchStoreTables(int items) {
  const char* categories[] = {"常用", "工作", "学习资料"};
  constexpr int kSectionsPerCategory = 10;
  JetTable categoryTable = Categories();
  JetTable sectionTable{"栏目表", {Text("分类名"), Text("栏目名"), Short("位置标识")}, {}};
  for (const char* category : categories) {
    for (int s = 1; s <= kSectionsPerCategory; ++s) {
      sectionTable.rows.push_back({category, "栏目 " + Number(s, "%02d"), std::to_string(s)});
    }
  }
  JetTable itemTable{"项目表",
                     {Text("分类名"), Text("栏目名"), Memo("项目名"), Memo("项目路径"), Memo("项目备注"), Short("位置标识")},
                     {}};
  constexpr int kSections = 3 * kSectionsPerCategory;
  for (int i = 0; i < items; ++i) {
    const int section = i % kSections;
    const std::string number = Number(i + 1, "%05d");
    const std::string path = i % 2 == 0 ? "https://www.example.com/资料/" + number + ".html"
                                        : "D:\\资料\\文件 " + number + ".txt";
    JetValue note = i % 5 == 0 ? JetValue("备注 " + number) : std::nullopt;
    itemTable.rows.push_back({categories[section / kSectionsPerCategory],
                              "栏目 " + Number(section % kSectionsPerCategory + 1, "%02d"), "项目 " + number, path,
                              std::move(note), std::to_string(i / kSections + 1)});
  }
  return {categoryTable, sectionTable, itemTable};
}

}  // namespace marvolt::testing
