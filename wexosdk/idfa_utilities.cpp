/*
 * Compares the text exactly, so "authorized" in lower case falls through to NotDetermined like an
 * unknown text.
 */
#include "wexosdk/idfa_utilities.h"

namespace WexoSDK {

IDFAStatus IDFAUtilities::GetType(std::string_view status) {
  if (status == "Authorized") return IDFAStatus::Authorized;
  if (status == "Denied") return IDFAStatus::Denied;
  if (status == "Restricted") return IDFAStatus::Restricted;
  return IDFAStatus::NotDetermined;
}

}  // namespace WexoSDK
