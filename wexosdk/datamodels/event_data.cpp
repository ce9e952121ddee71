/*
 * Makes an event by running CreateForCurrentSession on a default-built record.
 */
#include "wexosdk/datamodels/event_data.h"

namespace WexoSDK::DataModels {

EventData EventData::CreateEventData() {
  EventData record;
  record.CreateForCurrentSession();
  return record;
}

}  // namespace WexoSDK::DataModels
