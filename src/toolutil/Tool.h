#pragma once
// String arrays kept in the preferences store as one string, elements joined by a separator.
#include <string>
#include <vector>

class Tool {
 public:
  // False, with the earlier value left in place, for an empty array, for an element that holds
  // the separator (it could not be read back as the same array), or when storing fails.
  static bool SetStringArray(const std::string& key, char separator,
                             const std::vector<std::string>& stringArray);
  static bool SetStringArray(const std::string& key, const std::vector<std::string>& stringArray);

  // Absent key: empty array. Otherwise the stored text split at every separator, empty pieces
  // included (so a stored "" is one empty element).
  static std::vector<std::string> GetStringArray(const std::string& key, char separator);
  static std::vector<std::string> GetStringArray(const std::string& key);
  // Absent key: defaultSize copies of defaultValue.
  static std::vector<std::string> GetStringArray(const std::string& key, char separator,
                                                 const std::string& defaultValue, int defaultSize);
  static std::vector<std::string> GetStringArray(const std::string& key,
                                                 const std::string& defaultValue, int defaultSize);
};
