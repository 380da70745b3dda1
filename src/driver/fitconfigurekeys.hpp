#pragma once
// The keys of "configure.dat" that only readers no run calls take: the tags
// of the older sectioned form (its "MODELAGE:", "INTENSITY:" and "FIT:"
// blocks, header and tag lines alike, which the fit driver reads by
// column), the twin readers' "file_out:" and the bead-image reader's
// "d_max:". A run knows them, says that it does not use them and goes on
// (configurekeys.hpp).
#include <array>
#include <string_view>

#include "driver/configurefile.hpp"

namespace cinterface {

inline constexpr std::string_view kModelageTag = "MODELAGE:";
inline constexpr std::string_view kIntensityTag = "INTENSITY:";
inline constexpr std::string_view kHistogramTag = "HISTOGRAM:";
inline constexpr std::string_view kFitTag = "FIT:";
inline constexpr std::string_view kDataTag = "DATA:";
inline constexpr std::string_view kParametersTag = "PARAMETERS:";
inline constexpr std::string_view kFileOutKey = "file_out:";
inline constexpr std::string_view kLargestDistanceKey = "d_max:";

// The tags head a block, or stand before a file's name at their column: a
// tag written otherwise is told from prose only where nothing follows it.
inline constexpr std::array<tconfigurekey, 8> kFitDriverKeys = {{
    {.key = kModelageTag, .runs = kNoRun, .form = keylines::KeyForm::anywhere, .value = keylines::KeyValue::none},
    {.key = kIntensityTag, .runs = kNoRun, .form = keylines::KeyForm::anywhere, .value = keylines::KeyValue::none},
    {.key = kHistogramTag, .runs = kNoRun, .form = keylines::KeyForm::anywhere, .value = keylines::KeyValue::none},
    {.key = kFitTag, .runs = kNoRun, .form = keylines::KeyForm::anywhere, .value = keylines::KeyValue::none},
    {.key = kDataTag, .runs = kNoRun, .form = keylines::KeyForm::anywhere, .value = keylines::KeyValue::none},
    {.key = kParametersTag, .runs = kNoRun, .form = keylines::KeyForm::anywhere, .value = keylines::KeyValue::none},
    {.key = kFileOutKey, .runs = kNoRun, .form = keylines::KeyForm::anywhere, .value = keylines::KeyValue::name},
    {.key = kLargestDistanceKey, .runs = kNoRun, .form = keylines::KeyForm::anywhere},
}};

}  // namespace cinterface
