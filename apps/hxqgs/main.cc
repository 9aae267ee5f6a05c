// hxqgs: simulates collisions of a hadron or a photon with a nucleus in the QGS model.
#include "Driver.hh"
#include "runtime/MpiRanks.hh"
#include "runtime/StandardStreams.hh"

#include <iostream>

#include <unistd.h>

int main(int argc, char** argv) {
  hxqgs::StandardStreams::OccupyClosed();
  // One rank of an MPI job when started by mpirun (in a build with MPI).
  const hxqgs::MpiRanks::Environment mpi(argc, argv);
  if (!mpi.GetError().empty()) {
    std::cerr << "hxqgs: error: " << mpi.GetError() << "\n";
    return hxqgs::Driver::BadInput;
  }
  hxqgs::Driver driver(std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
  return driver.Run(argc, argv);
}
