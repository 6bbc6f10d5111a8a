#pragma once
// A shared library opened when it is first needed instead of by the dynamic loader at start.
// Each library the game links costs every start its loading and symbol binding, before main
// and before the window opens, together with the libraries it brings in turn: SDL_mixer with
// its decoders and SDL_image with its JPEG, TIFF and WebP readers are a fifth of them, and
// libcurl brings its TLS, LDAP, SSH and Kerberos libraries to a game that seldom fetches.
#include <dlfcn.h>

#include <initializer_list>
#include <string>

namespace engine {

class LazyLibrary {
 public:
  // Opens the first of `sonames` that loads; `what` names the library in the error.
  LazyLibrary(std::initializer_list<const char*> sonames, const char* what) : what_(what) {
    for (const char* name : sonames)
      if ((handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL))) return;
    missing_ = what_ + " is not installed";
  }
  // `fn` = the library's `symbol`, or null (and the library is not ok) when it lacks it.
  template <class Fn>
  void Bind(Fn& fn, const char* symbol) {
    fn = handle_ ? reinterpret_cast<Fn>(dlsym(handle_, symbol)) : nullptr;
    if (!fn && missing_.empty()) missing_ = what_ + " lacks " + symbol;
  }
  bool ok() const { return missing_.empty(); }
  // Why it cannot be used; empty when it can.
  const std::string& missing() const { return missing_; }

 private:
  void* handle_ = nullptr;
  std::string what_, missing_;
};

}  // namespace engine
