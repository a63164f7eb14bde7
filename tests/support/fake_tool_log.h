#pragma once

// Reading back what the fake tool (tests/fixtures/fake_tool.c) recorded.
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zun {

inline std::string FakeToolPath() { return ZUN_FIXTURE_DIR "/fake_tool"; }

namespace fake_tool_log_detail {

// A decimal number ended by a line feed; false when the record is cut short.
inline bool ReadNumber(const std::string& data, std::size_t& pos, std::size_t& value) {
  std::size_t start = pos;
  value = 0;
  while (pos < data.size() && data[pos] >= '0' && data[pos] <= '9')
    value = value * 10 + static_cast<std::size_t>(data[pos++] - '0');
  if (pos == start || pos >= data.size() || data[pos] != '\n') return false;
  ++pos;
  return true;
}

}  // namespace fake_tool_log_detail

// Every run's argument vector, argv[0] included, in the order of the runs.
// A missing log gives no runs; a damaged record ends the list.
inline std::vector<std::vector<std::string>> ReadFakeToolLog(const std::string& path) {
  using fake_tool_log_detail::ReadNumber;
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::vector<std::string>> runs;
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::size_t argc = 0;
    if (!ReadNumber(data, pos, argc)) break;
    std::vector<std::string> argv;
    for (std::size_t i = 0; i < argc; ++i) {
      std::size_t length = 0;
      if (!ReadNumber(data, pos, length) || length + 1 > data.size() - pos) return runs;
      argv.push_back(data.substr(pos, length));
      pos += length + 1;
    }
    runs.push_back(std::move(argv));
  }
  return runs;
}

}  // namespace zun
