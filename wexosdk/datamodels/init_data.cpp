/*
 * Completes an init payload from the current session, leaving is_first_open to the caller.
 */
#include "wexosdk/datamodels/init_data.h"

#include "wexosdk/wexo_base.h"

namespace WexoSDK::DataModels {

void InitData::CreateInitData(int64_t sessionID) {
  CreateBaseData(sessionID);
  session_num = WexoBase::CurrentSession().session_num;
}

}  // namespace WexoSDK::DataModels
