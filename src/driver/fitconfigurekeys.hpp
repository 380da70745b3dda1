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

inline constexpr std::array<tconfigurekey, 8> kFitDriverKeys = {{
    {kModelageTag, kNoRun, "", kit::KeyForm::anywhere},
    {kIntensityTag, kNoRun, "", kit::KeyForm::anywhere},
    {kHistogramTag, kNoRun, "", kit::KeyForm::anywhere},
    {kFitTag, kNoRun, "", kit::KeyForm::anywhere},
    {kDataTag, kNoRun, "", kit::KeyForm::anywhere},
    {kParametersTag, kNoRun, "", kit::KeyForm::anywhere},
    {kFileOutKey, kNoRun, "", kit::KeyForm::anywhere},
    {kLargestDistanceKey, kNoRun, "", kit::KeyForm::anywhere},
}};

}  // namespace cinterface
