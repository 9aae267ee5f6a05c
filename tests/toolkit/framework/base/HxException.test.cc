// Tests of HxException: the default handler's report and abort, and swapping the handler.
#include "HxException.hh"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks what a raised exception does under the default handler and under one installed by a test.
// A recording handler copies its arguments into the struct below, which a test then compares field
// by field. Fatal reports under the default handler run inside death tests, so the abort ends a
// child process and not the test run. The handler is shared by the whole process, so the fixture
// resets it after each test.
struct Call {
  std::string origin, code;
  HxExceptionSeverity severity;
  std::string description;
};

class HxExceptionTest : public ::testing::Test {
protected:
  // The threadsafe style runs the test binary again for the child instead of continuing from a
  // bare fork, so the child repeats the test body up to the death statement.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  // Every test leaves the default handler in place.
  void TearDown() override { HxSetExceptionHandler(nullptr); }
};

TEST_F(HxExceptionTest, DefaultHandlerAbortsOnFatal) {
  // The (.|\n)* parts let the report break lines anywhere, but the four texts must come in this
  // order.
  EXPECT_DEATH(HxException("HxOrigin", "042", HxExceptionSeverity::Fatal, "went wrong here"),
               "HxOrigin(.|\n)*042(.|\n)*Fatal(.|\n)*went wrong here");
}

TEST_F(HxExceptionTest, DefaultHandlerOnlyReportsOtherSeverities) {
  for (HxExceptionSeverity s :
       {HxExceptionSeverity::Warning, HxExceptionSeverity::EventMustBeAborted,
        HxExceptionSeverity::RunMustBeAborted}) {
    // Reaching the checks below already shows that the call returned instead of aborting. Each
    // capture must be closed by GetCapturedStderr before the next one starts.
    testing::internal::CaptureStderr();
    HxException("HxOrigin", "001", s, "just a note");
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("HxOrigin"), std::string::npos);
    EXPECT_NE(report.find("001"), std::string::npos);
    EXPECT_NE(report.find("just a note"), std::string::npos);
  }
  testing::internal::CaptureStderr();
  // Null texts must neither crash the report nor silence it; the wording is left open.
  HxException(nullptr, nullptr, HxExceptionSeverity::Warning, nullptr);
  EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}

TEST_F(HxExceptionTest, SetHandlerReplacesAndReturnsThePrevious) {
  std::vector<Call> calls;
  // The lambda refers to the local vector, so it must not be called once the test body has ended.
  const HxExceptionHandler recorder = [&calls](const char* origin, const char* code,
                                               HxExceptionSeverity severity,
                                               const char* description) {
    calls.push_back({origin, code, severity, description});
  };
  const HxExceptionHandler previous = HxSetExceptionHandler(recorder);
  ASSERT_TRUE(previous); // the default one, never empty

  HxException("A", "007", HxExceptionSeverity::Fatal, "no abort with a recorder");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].origin, "A");
  EXPECT_EQ(calls[0].code, "007");
  EXPECT_EQ(calls[0].severity, HxExceptionSeverity::Fatal);
  EXPECT_EQ(calls[0].description, "no abort with a recorder");

  // An empty handler restores the default one and hands back the recorder.
  const HxExceptionHandler returned = HxSetExceptionHandler(nullptr);
  ASSERT_TRUE(returned);
  returned("B", "1", HxExceptionSeverity::Warning, "direct");
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_DEATH(HxException("C", "2", HxExceptionSeverity::Fatal, "default again"), "default again");
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(HxExceptionTest, HandlerMayReplaceItselfWhileRunning) {
  int first = 0;
  int second = 0;
  // The swap happens while this lambda is still running, so the call in progress must survive the
  // replacement of the stored handler.
  HxSetExceptionHandler([&](const char*, const char*, HxExceptionSeverity, const char*) {
    ++first;
    HxSetExceptionHandler(
        [&](const char*, const char*, HxExceptionSeverity, const char*) { ++second; });
  });
  // The first call raises first to 1 and installs the inner lambda, which only the second call
  // reaches. A swap that was lost would give first = 2.
  HxException("o", "c", HxExceptionSeverity::Warning, "d");
  HxException("o", "c", HxExceptionSeverity::Warning, "d");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

} // namespace
