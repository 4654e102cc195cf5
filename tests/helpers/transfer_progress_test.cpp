// pcz's reading of lrzsz's progress messages, each as one write of lrzsz's.
#include "helpers/transfer_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Step {
  const char* message;
  bool expected;
};

struct ReceiveCase {
  const char* name;
  std::vector<Step> steps;
};

const ReceiveCase kReceives[] = {
    {"zmodem_bytes_grow",
     {{"rz waiting to receive.", false},
      {"Receiving: data.bin\n", false},
      {"\rBytes received:    1024/  20000   BPS:1846   ETA 00:10  ", true},
      {"\rBytes received:    2048/  20000   BPS:1926   ETA 00:09  ", true}}},
    // The shell's answers bring retries and nothing new.
    {"retries_are_no_data",
     {{"\rBytes received:    2048/  20000   BPS:1926   ETA 00:09  ", true},
      {"Retry 0: ", false},
      {"TIMEOUT", false},
      {"\rBytes received:    2048/  20000   BPS:1926   ETA 00:09  ", false},
      {"Retry 0: Bad CRC", false}}},
    {"blocks_grow_and_a_repeat_is_none",
     {{"Blocks received: 1", true},
      {"\r", false},
      {"Blocks received: 2", true},
      {"Blocks received: 2", false}}},
    // Each file of a batch counts from the start again.
    {"a_new_file_counts_again",
     {{"Blocks received: 200", true},
      {"Receiving: second.bin\n", false},
      {"Blocks received: 1", true}}},
    // A name is the sender's choice: a count inside it is no progress.
    {"a_count_in_a_name_is_none",
     {{"Receiving: Bytes received: 999999/999999\n", false},
      {"Receiving: Blocks received: 5\n", false}}},
};

class ReceiveProgressTable : public ::testing::TestWithParam<ReceiveCase> {};

TEST_P(ReceiveProgressTable, NewDataOnlyWhenTheCountGrows) {
  Pcz::ReceiveProgress progress;
  for (const Step& step : GetParam().steps) {
    EXPECT_EQ(progress.newData(step.message), step.expected) << step.message;
  }
}

INSTANTIATE_TEST_SUITE_P(Messages, ReceiveProgressTable, ::testing::ValuesIn(kReceives),
                         [](const auto& info) { return std::string(info.param.name); });

struct SendCase {
  const char* name;
  int64_t size;
  int64_t block;
  std::vector<Step> steps;
};

const SendCase kSends[] = {
    // "N/M" on the way; "N" alone once the receiver has the file.
    {"zmodem",
     5000,
     128,
     {{"Sending: d5.bin\n", false},
      {"Bytes Sent:   1024/   5000   BPS:801299   ETA 00:00  ", false},
      {"Bytes Sent:   5000   BPS:2506156                         \n", true},
      {"Transfer complete\n", true}}},
    {"zmodem_all_written",
     5000,
     128,
     {{"Bytes Sent:   4096/   5000   BPS:801299   ETA 00:00  ", false},
      {"Bytes Sent:   5000/   5000   BPS:801299   ETA 00:00  ", true}}},
    // Xmodem in 128-byte blocks: 39 sectors gone, the 40th holds the end.
    {"xmodem",
     5000,
     128,
     {{"Sending d5.bin, 39 blocks: ", false},
      {"Xmodem sectors/kbytes sent:   0/ 0k", false},
      {"Xmodem sectors/kbytes sent:  38/ 4k", false},
      {"Xmodem sectors/kbytes sent:  39/ 4k", true}}},
    // 1 KiB blocks; the end of 100 bytes goes in a 128-byte one.
    {"xmodem_1k",
     4196,
     1024,
     {{"Xmodem sectors/kbytes sent:  24/ 3k", false},
      {"Xmodem sectors/kbytes sent:  32/ 4k", true}}},
    // Ymodem's block 0 holds the name and counts as a sector.
    {"ymodem",
     5000,
     1024,
     {{"Ymodem sectors/kbytes sent:   0/ 0k", false},
      {"Ymodem sectors/kbytes sent:   1/ 0k", false},
      {"Ymodem sectors/kbytes sent:  25/ 3k", false},
      {"Ymodem sectors/kbytes sent:  33/ 4k", true},
      {"Sending: \n", true}}},
    {"ymodem_one_sector_more",
     4200,
     1024,
     {{"Ymodem sectors/kbytes sent:  25/ 3k", false},
      {"Ymodem sectors/kbytes sent:  33/ 4k", true}}},
    {"ymodem_small_file",
     500,
     1024,
     {{"Ymodem sectors/kbytes sent:   0/ 0k", false},
      {"Ymodem sectors/kbytes sent:   1/ 0k", true}}},
    {"a_count_in_a_name_is_none",
     5000,
     1024,
     {{"Sending: Bytes Sent: 5000\n", false}, {"Sending Bytes Sent: 9, 39 blocks: ", false}}},
};

class SendProgressTable : public ::testing::TestWithParam<SendCase> {};

TEST_P(SendProgressTable, OnTheLastBlockOnceItGoesOut) {
  const SendCase& c = GetParam();
  Pcz::SendProgress progress(c.size, c.block);
  for (const Step& step : c.steps) {
    EXPECT_EQ(progress.onLastBlock(step.message), step.expected) << step.message;
  }
}

INSTANTIATE_TEST_SUITE_P(Messages, SendProgressTable, ::testing::ValuesIn(kSends),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
