#pragma once
// Words of a PDF page with their boxes in millimetres from the sheet's top-left corner, read with
// `pdftotext -bbox`, and the check that every expected field text starts inside its box.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "form/composed_form.h"
#include "form/layout.h"
#include "output/form_drawing.h"
#include "text/cp1252.h"

namespace output_test {

struct PdfWord {
  std::string text;               // UTF-8
  double xMin, yMin, xMax, yMax;  // mm
};

inline std::string Unescape(std::string s) {
  const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},   {"&gt;", ">"},  {"&quot;", "\""},
                                                          {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities) {
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + 1)) s.replace(p, strlen(from), to);
  }
  return s;
}

// `page` 0 reads every page, else only that one (1-based).
inline std::vector<PdfWord> ReadPdfWords(const std::string& pdf, int* pages = nullptr, int page = 0) {
  std::vector<PdfWord> words;
  const std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
  const std::string cmd = "pdftotext -bbox" + range + " '" + pdf + "' - 2>/dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return words;
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  if (pages) {
    *pages = 0;
    for (size_t q = out.find("<page "); q != std::string::npos; q = out.find("<page ", q + 1)) ++*pages;
  }
  constexpr double kMmPerPt = 25.4 / 72.0;
  for (size_t q = out.find("<word "); q != std::string::npos; q = out.find("<word ", q + 1)) {
    PdfWord w{};
    if (std::sscanf(out.c_str() + q, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &w.xMin, &w.yMin,
                    &w.xMax, &w.yMax) != 4)
      continue;
    const size_t start = out.find('>', q) + 1;
    const size_t end = out.find("</word>", start);
    w.text = Unescape(out.substr(start, end - start));
    w.xMin *= kMmPerPt;
    w.yMin *= kMmPerPt;
    w.xMax *= kMmPerPt;
    w.yMax *= kMmPerPt;
    words.push_back(w);
  }
  return words;
}

// The first word of a field text (first line of a "<br>" text).
inline std::string FirstWord(const std::string& value) {
  std::string line = value.substr(0, value.find("<br>"));
  const size_t begin = line.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  line = line.substr(begin);
  return line.substr(0, line.find(' '));
}

// Every non-empty expected text (UTF-8, by row index) of the layout's rows starts inside its box
// shifted by the offsets (0.5 mm tolerance); left-aligned texts start at the box's left edge.
// Returns how many were checked.
inline int ExpectTextsInBoxes(const std::vector<PdfWord>& words, const FormLayout& layout,
                              const std::function<std::string(int row)>& expectedText, int mode, int offsetX,
                              int offsetY, const std::string& what) {
  constexpr double kTol = 0.5;
  int checked = 0;
  for (int i = 0; i < layout.GetCount(); ++i) {
    const LayoutRow& row = layout.GetRow(i);
    if (!output::RowIsDrawn(row, mode) || std::string(row.key) == kBlackRectKey) continue;
    const std::string first = FirstWord(expectedText(i));
    if (first.empty()) continue;
    const double l = row.left + offsetX, r = row.right + offsetX, t = row.top + offsetY, b = row.bottom + offsetY;
    bool found = false;
    for (const auto& w : words) {
      if (w.text != first) continue;
      const double cy = (w.yMin + w.yMax) / 2;
      const bool startsInside = w.xMin >= l - kTol && w.xMin <= r + kTol && cy >= t - kTol && cy <= b + kTol;
      const bool startOk = row.align != kAlignLeft || w.xMin <= l + kTol;
      if (startsInside && startOk) {
        found = true;
        break;
      }
    }
    EXPECT_TRUE(found) << what << ": row " << i << " " << row.key << " \"" << first << "\" not in (" << l << ", " << t
                       << ", " << r << ", " << b << ") mm";
    ++checked;
  }
  return checked;
}

// The texts of a form composed by the test itself.
inline int ExpectTextsInBoxes(const std::vector<PdfWord>& words, const ComposedForm& expected, int mode, int offsetX,
                              int offsetY, const std::string& what) {
  return ExpectTextsInBoxes(
      words, expected.GetLayout(), [&expected](int row) { return text::ToUtf8(expected.GetValue(row)); }, mode, offsetX,
      offsetY, what);
}

}  // namespace output_test
