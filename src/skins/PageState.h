#pragma once
// One skin's display state in the shop. At most one flag is set.
struct PageState {
  bool Comfirm = false;  // owned, not selected
  bool Select = false;   // selected
  bool Buy = false;      // not owned
};
