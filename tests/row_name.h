// The name of a table row's test: its `what` text with every character but letters and digits
// turned into '_', as GoogleTest wants it.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <string>

template <typename Row>
std::string RowName(const testing::TestParamInfo<Row>& info) {
  std::string name;
  for (const char* c = info.param.what; *c; c++) name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}
