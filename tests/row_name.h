// The name of a table row's test: its `what` text with every character but letters and digits
// turned into '_', as GoogleTest wants it.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <string>

template <typename Row>
std::string RowName(const testing::TestParamInfo<Row>& info) {
  const std::string what = info.param.what;  // a C string or a string made when the rows are
  std::string name;
  for (char c : what) name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}
