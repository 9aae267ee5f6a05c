// Conversion of Python values to the driver's typed run set-up, with Python's kinds of errors.
#include "HxPythonArguments.hh"

#include <charconv>
#include <optional>

namespace py = pybind11;

namespace {

// "got str '100'": the type and the value a message refuses.
std::string Got(py::handle value) {
  return std::string("got ") + Py_TYPE(value.ptr())->tp_name + " " +
         py::repr(value).cast<std::string>();
}

// Being noreturn, it can stand as the last statement of functions that return a value, such as
// Projectile, and code after a call may rely on the check having passed.
[[noreturn]] void WrongType(const char* name, const std::string& expected, py::handle value) {
  throw py::type_error(std::string(name) + ": expected " + expected + ", " + Got(value));
}

// Bytes and bytearray count as text too, so Real refuses all three before it asks Python for a
// float.
bool IsText(py::handle value) {
  return PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr()) ||
         PyByteArray_Check(value.ptr());
}

// A real number or None; the range is the driver's.
std::optional<double> Real(const char* name, const char* unit, py::handle value) {
  if (value.is_none()) {
    return std::nullopt;
  }
  const std::string expected = std::string("a number in ") + unit + " (int or float) or None";
  // A Python bool is an int, so without this test True would be read as 1.0.
  if (PyBool_Check(value.ptr()) || IsText(value)) {
    WrongType(name, expected, value);
  }
  const double v = PyFloat_AsDouble(value.ptr());
  // PyFloat_AsDouble returns -1.0 on failure, but -1.0 is also a legal input; only a pending
  // Python error tells the two apart.
  if (v == -1.0 && PyErr_Occurred() != nullptr) {
    // The kind of error must be read before it is cleared, and cleared before the message calls
    // back into Python. An int such as 10**400 is of the right type but too large, hence
    // ValueError; other failures, even one raised by the value's own __float__, are reported as a
    // wrong type.
    const bool overflow = PyErr_ExceptionMatches(PyExc_OverflowError) != 0;
    PyErr_Clear();
    if (overflow) {
      throw py::value_error(std::string(name) + ": " + py::str(value).cast<std::string>() +
                            " is too large for a double");
    }
    WrongType(name, expected, value);
  }
  return v;
}

// A name, or a PDG code as the option's digits.
std::string Projectile(py::handle value) {
  if (PyUnicode_Check(value.ptr())) {
    return value.cast<std::string>();
  }
  // Anything with __index__ passes, numpy integers included, so 2212 becomes "2212". A bool has
  // __index__ as well and is kept out, or True would become code 1.
  if (!PyBool_Check(value.ptr()) && PyIndex_Check(value.ptr()) != 0) {
    // PyNumber_Index returns a new reference, which is taken over here. It is null when __index__
    // raised, and that exception then goes on to the caller as it is.
    const py::object code = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
    if (!code) {
      throw py::error_already_set();
    }
    return py::str(code).cast<std::string>();
  }
  WrongType("projectile", "a name (str) or a PDG code (int)", value);
}

// Fills exactly one of the two target fields or throws: "Pb" goes to k.target as it stands, (208,
// 82) to k.nucleus as the pair 208, 82.
void Target(py::handle value, hxqgs::OptionParser::Collision& k) {
  if (PyUnicode_Check(value.ptr())) {
    k.target = value.cast<std::string>();
    return;
  }
  if (!PyTuple_Check(value.ptr()) && !PyList_Check(value.ptr())) {
    WrongType("target", "an element symbol (str) or the mass number and charge (A, Z)", value);
  }
  const py::sequence az = py::reinterpret_borrow<py::sequence>(value);
  // The container has the right type here, so a wrong length is a ValueError rather than a
  // TypeError.
  if (az.size() != 2) {
    throw py::value_error("target: expected the mass number and charge (A, Z), " + Got(value));
  }
  k.nucleus = std::make_pair(HxPythonArguments::Whole("target", az[0]),
                             HxPythonArguments::Whole("target", az[1]));
}

// Takes no truth values: 0, 1 and None are refused, and so is the string "False", which Python
// would count as true.
bool Flag(const char* name, py::handle value) {
  if (!PyBool_Check(value.ptr())) {
    WrongType(name, "True or False", value);
  }
  return value.cast<bool>();
}

// A number as the shortest text that reads back as the same double.
std::string Shortest(double v) {
  // The longest shortest form of a double, such as -2.2250738585072014e-308, has 24 characters, so
  // the buffer suffices. to_chars writes no terminating null, so the string is cut at the returned
  // end pointer.
  char buffer[32];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof(buffer), v);
  return std::string(buffer, r.ptr);
}

// "target", "nn", or the two beams' momenta (P1, P2) as the option's "P1,P2".
std::optional<std::string> Frame(py::handle value) {
  if (value.is_none()) {
    return std::nullopt;
  }
  if (PyUnicode_Check(value.ptr())) {
    return value.cast<std::string>();
  }
  const std::string expected = "\"target\", \"nn\" or the two beams' momenta per nucleon "
                               "(P1, P2) in GeV/c";
  if (!PyTuple_Check(value.ptr()) && !PyList_Check(value.ptr())) {
    WrongType("frame", expected, value);
  }
  const py::sequence beams = py::reinterpret_borrow<py::sequence>(value);
  if (beams.size() != 2) {
    throw py::value_error("frame: expected " + expected + ", " + Got(value));
  }
  const std::optional<double> p1 = Real("frame", "GeV/c", beams[0]);
  const std::optional<double> p2 = Real("frame", "GeV/c", beams[1]);
  // Real lets None through as an empty optional, which is no momentum; refusing it here keeps the
  // dereferences below valid.
  if (!p1 || !p2) {
    WrongType("frame", expected, value);
  }
  return Shortest(*p1) + "," + Shortest(*p2);
}

// Names and codes, as the option's comma-separated list.
std::optional<std::string> Stable(py::handle value) {
  if (value.is_none()) {
    return std::nullopt;
  }
  if (PyUnicode_Check(value.ptr())) {
    return value.cast<std::string>();
  }
  const std::string expected = "particle names (str) or PDG codes (int), or None";
  if (!PyTuple_Check(value.ptr()) && !PyList_Check(value.ptr())) {
    WrongType("stable", expected, value);
  }
  std::string list;
  for (const py::handle item : py::reinterpret_borrow<py::sequence>(value)) {
    std::string text;
    if (PyUnicode_Check(item.ptr())) {
      text = item.cast<std::string>();
    } else if (!PyBool_Check(item.ptr()) && PyIndex_Check(item.ptr()) != 0) {
      text = py::str(py::reinterpret_steal<py::object>(PyNumber_Index(item.ptr())))
                 .cast<std::string>();
    } else {
      WrongType("stable", expected, item);
    }
    // A comma inside an item would turn it into several entries, and an empty item would leave a
    // blank one. As no item is empty, an empty list below also means that no item has been added
    // yet, which decides where commas go.
    if (text.empty() || text.find(',') != std::string::npos) {
      throw py::value_error("stable: expected one particle per item, " + Got(item));
    }
    list += (list.empty() ? "" : ",") + text;
  }
  // An empty sequence means the same as None: the option is not given.
  if (list.empty()) {
    return std::nullopt;
  }
  return list;
}

} // namespace

// Floats are refused even when whole, such as 5.0, because they have no __index__. The name is
// only used in messages, so Target can pass "target" for both of its numbers.
std::uint64_t HxPythonArguments::Whole(const char* name, py::handle value) {
  if (PyBool_Check(value.ptr()) || PyIndex_Check(value.ptr()) == 0) {
    WrongType(name, "a whole number (int)", value);
  }
  const py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
  if (!index) {
    throw py::error_already_set();
  }
  // The failure value is 2^64 - 1, itself a legal input, so the pending error decides. Negative
  // numbers and those from 2^64 up both end here, and the error is cleared before the message
  // converts the number to text.
  const unsigned long long v = PyLong_AsUnsignedLongLong(index.ptr());
  if (v == static_cast<unsigned long long>(-1) && PyErr_Occurred() != nullptr) {
    PyErr_Clear();
    throw py::value_error(std::string(name) + ": expected a whole number from 0 to 2^64 - 1, got " +
                          py::str(index).cast<std::string>());
  }
  return v;
}

// Checks types and shapes only; HxGeneratorCore's constructor passes the result to
// OptionParser::Configure, which can still refuse it. With several bad arguments, the first one in
// the order below is reported.
hxqgs::OptionParser::Collision HxPythonArguments::Collision(py::handle projectile,
                                                            py::handle target, py::handle plab,
                                                            py::handle sqrtSnn, py::handle seed,
                                                            py::handle noBalance,
                                                            const Level& level) {
  hxqgs::OptionParser::Collision k;
  k.projectile = Projectile(projectile);
  Target(target, k);
  k.plab = Real("plab", "GeV/c", plab);
  k.sqrtSNN = Real("sqrt_snn", "GeV", sqrtSnn);
  // Tests whether both were given, not their values, so plab=0 together with sqrt_snn also counts
  // as two.
  if (k.plab && k.sqrtSNN) {
    throw py::value_error("plab: excludes sqrt_snn; accepts one of them");
  }
  k.seed = Whole("seed", seed);
  // The sense is reversed: no_balance=False switches balance on.
  k.balance = !Flag("no_balance", noBalance);
  k.frame = Frame(level.frame);
  k.stringsOnly = Flag("strings_only", level.stringsOnly);
  k.stable = Stable(level.stable);
  k.decayAll = Flag("decay_all", level.decayAll);
  return k;
}

std::pair<std::uint64_t, std::uint64_t> HxPythonArguments::EventRange(py::handle n,
                                                                      py::handle first) {
  const std::uint64_t count = Whole("n", n);
  const std::uint64_t start = Whole("first", first);
  // Written as a subtraction because first + n could wrap around. With first = 2^64 - 1, n = 1
  // passes and n = 2 is refused. An n of 0 is tested first, since count - 1 would wrap; it allows
  // any first.
  if (count > 0 && start > UINT64_MAX - (count - 1)) {
    throw py::value_error("first: the last event index must stay below 2^64, got first = " +
                          std::to_string(start) + " and n = " + std::to_string(count));
  }
  return {count, start};
}

std::string HxPythonArguments::ParameterMessage(const std::string& refusal) {
  static const std::pair<const char*, const char*> names[] = {{"--projectile", "projectile"},
                                                              {"--target", "target"},
                                                              {"--plab", "plab"},
                                                              {"--sqrt-snn", "sqrt_snn"},
                                                              {"--events", "n"},
                                                              {"--first-event", "first"},
                                                              {"--frame", "frame"},
                                                              {"--strings-only", "strings_only"},
                                                              {"--stable", "stable"},
                                                              {"--decay-all", "decay_all"}};
  for (const auto& [option, parameter] : names) {
    // The colon belongs to the prefix so that only a whole option name matches, not the beginning
    // of a longer one.
    const std::string prefix = std::string(option) + ":";
    if (refusal.compare(0, prefix.size(), prefix) == 0) {
      // Cuts off the option but keeps its colon: "--events: why" becomes "n: why".
      return parameter + refusal.substr(std::string(option).size());
    }
  }
  // A message that starts with none of the listed options goes back unchanged.
  return refusal;
}
