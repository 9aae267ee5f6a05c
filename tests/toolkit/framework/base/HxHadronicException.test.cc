// Tests of HxHadronicException: its report on Hxcout, the fatal call when the environment
// asks for a core dump, and the untouched what().
#include "HxHadronicException.hh"

#include "HxException.hh"
#include "ScriptedEngine.hh"

#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace {

// Constructing an HxHadronicException has its side effects at once, so each test fixes the
// environment variable and starts capturing Hxcout before it creates the object. The fixture
// replaces the process-wide exception handler with one that appends to calls, which the tests then
// inspect. Both the variable and the handler are global state, so TearDown restores them for
// whatever test runs next.
constexpr const char* variable = "DumpCoreOnHadronicException";

// Sets or unsets the variable for one test and puts the previous state back; installs a
// handler that records every HxException call.
class HxHadronicExceptionTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Copied into a string because later setenv or unsetenv calls can invalidate the pointer. An
    // empty optional means the variable was unset, which differs from set but empty.
    if (const char* value = std::getenv(variable)) {
      saved = std::string(value);
    }
    // The lambda holds this, so it must not stay installed after the fixture is gone. It returns
    // normally even for Fatal, which lets a test continue after the constructor.
    previousHandler =
        HxSetExceptionHandler([this](const char* origin, const char* code,
                                     HxExceptionSeverity severity, const char* description) {
          calls.push_back({origin, code, severity, description});
        });
  }
  void TearDown() override {
    HxSetExceptionHandler(previousHandler);
    if (saved) {
      setenv(variable, saved->c_str(), 1);
    } else {
      unsetenv(variable);
    }
  }

  struct Call {
    std::string origin, code;
    HxExceptionSeverity severity;
    std::string description;
  };
  std::vector<Call> calls;

private:
  std::optional<std::string> saved;
  HxExceptionHandler previousHandler;
};

TEST_F(HxHadronicExceptionTest, ReportsTwoLinesAndStoresItsFields) {
  unsetenv(variable);
  hxtest::HxcoutCapture capture;
  const HxHadronicException e("src/HxSomething", 417, "HxSomething - Fatal: it broke.");
  EXPECT_EQ(capture.str(), "In src/HxSomething, line 417: \n===> HxSomething - Fatal: it broke.\n");
  EXPECT_EQ(e.GetFile(), "src/HxSomething");
  EXPECT_EQ(e.GetLine(), 417);
  EXPECT_EQ(e.GetMessage(), "HxSomething - Fatal: it broke.");
  EXPECT_TRUE(calls.empty());
}

TEST_F(HxHadronicExceptionTest, CallsFatalHandlerWhenTheVariableIsSet) {
  // The empty string counts as set: the variable's presence decides, not its content.
  for (const char* value : {"", "1"}) {
    SCOPED_TRACE(testing::Message() << '"' << value << '"');
    calls.clear();
    setenv(variable, value, 1);
    hxtest::HxcoutCapture capture;
    const HxHadronicException e("f", 1, "m");
    // ASSERT rather than EXPECT, since calls[0] below needs an element.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].origin, "HxHadronicException");
    EXPECT_EQ(calls[0].code, "007");
    EXPECT_EQ(calls[0].severity, HxExceptionSeverity::Fatal);
    // Pins the numeric value too, which the comparison of enumerators would not notice changing.
    EXPECT_EQ(static_cast<int>(calls[0].severity), 0);
    EXPECT_EQ(calls[0].description, "Fatal problem in above location");
    // The report comes first, so that the handler's message follows the location.
    EXPECT_EQ(capture.str(), "In f, line 1: \n===> m\n");
  }
}

TEST_F(HxHadronicExceptionTest, RaisedByValueWithTheStandardWhat) {
  unsetenv(variable);
  hxtest::HxcoutCapture capture;
  try {
    throw HxHadronicException("src/HxGammaParticipants", 49,
                              "HxGammaParticipants::SelectInteractions: primary nan energy.");
  } catch (const std::exception& e) {
    // The standard leaves this text to the implementation, so it is compared with a plain
    // std::exception's.
    EXPECT_STREQ(e.what(), std::exception().what());
    EXPECT_NE(dynamic_cast<const HxHadronicException*>(&e), nullptr);
  }
  // Exactly one report: throwing and catching add no second one.
  EXPECT_EQ(capture.str(), "In src/HxGammaParticipants, line 49: \n"
                           "===> HxGammaParticipants::SelectInteractions: primary nan energy.\n");
}

} // namespace
