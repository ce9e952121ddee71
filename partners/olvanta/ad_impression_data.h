#pragma once
// One ad impression as the publisher SDK describes it, serialised by field name.

#include <optional>
#include <string>

#include "engine/core/field_archive.h"

/// A plain record; revenue is absent when the network did not report one.
struct AdImpressionData {
  std::string adNetwork;
  std::string instanceName;
  std::string adUnit;
  std::optional<double> revenue;
  std::string precision;

  void Fields(engine::FieldArchive& a) {
    a("adNetwork", adNetwork);
    a("instanceName", instanceName);
    a("adUnit", adUnit);
    a("revenue", revenue);
    a("precision", precision);
  }
};
