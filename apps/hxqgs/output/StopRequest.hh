// What asks a long step of the outputs (the plot script) to end early: the driver's interrupt
// flag is one. Defined here so that the outputs need not know how the driver handles signals.
#ifndef hxqgs_StopRequest_hh
#define hxqgs_StopRequest_hh

namespace hxqgs {

class StopRequest {
public:
  virtual bool IsRaised() const = 0;

protected:
  StopRequest() = default;
  ~StopRequest() = default; // not owned through this interface
  StopRequest(const StopRequest&) = default;
  StopRequest& operator=(const StopRequest&) = default;
};

} // namespace hxqgs

#endif
