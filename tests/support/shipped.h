// The definition scripts the program ships, each with its sample chart (scripts/ and samples/).
#pragma once

namespace testsupport {

struct ShippedChart {
  const char* script;
  const char* chart;
};

inline constexpr ShippedChart kShippedCharts[] = {
    {"nexal.dfn", "nexal_sample.nxl"},
    {"dual.dfn", "dual_sample.scd"},
    {"tapline.dfn", "tapline_sample.tpl"},
    {"simple.dfn", "simple_sample.s4k"},
};

}  // namespace testsupport
