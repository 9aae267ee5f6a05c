// Placeholder for the model's parameters; it holds none.
#ifndef HxQGSMParameters_hh
#define HxQGSMParameters_hh

class HxQGSMParameters {
public:
  HxQGSMParameters();
  ~HxQGSMParameters();
};

#endif
