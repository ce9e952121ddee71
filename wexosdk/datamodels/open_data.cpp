/*
 * Fills the open payload from the two earlier answers and the current session, replacing the true
 * defaults of both flags.
 */
#include "wexosdk/datamodels/open_data.h"

#include "wexosdk/wexo_base.h"

namespace WexoSDK::DataModels {

void OpenData::CreateOpenData(int64_t sessionID, const InitResponse& initResponse, const UserResponse& userResponse) {
  is_first_open = userResponse.is_first_open;
  update_ab = initResponse.update_ab;
  CreateBaseData(sessionID);
  session_num = WexoBase::CurrentSession().session_num;
}

}  // namespace WexoSDK::DataModels
