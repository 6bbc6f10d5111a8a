/*
 * Parses the command line and runs the app; a usage message exits with 0, other parse errors with
 * 2.
 */
#include <iostream>

#include "app/common/App.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = app::ParseArgs(argc, argv, error);
  if (!options) {
    std::cerr << error << "\n";
    return error.rfind("usage:", 0) == 0 ? 0 : 2;
  }
  return app::Run(*options);
}
