#pragma once
// gnuplot command files and the run of gnuplot.
//
// Every writer rewrites the command file "plotIGNU.dat" in the working
// directory. The plot name is `title` up to its first blank (all of it when
// it has none); the picture name is the plot name without its last four
// characters, followed by ".png". A command file that cannot be opened gets
// the line " File, plotIGNU.dat<blanks>, with problems:  <status>"; one that
// cannot be written or closed gets " END File, <title in 50>, with problems:
// <status>"; either stops the run.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace genericfunctions {

inline constexpr std::string_view kGnuplotCommands = "plotIGNU.dat";

// Rewrites the command file with `text`. A file that cannot be opened gets
// `report_open` (the status of the failure given), one that cannot be written
// or closed the "END File, " line; then the run stops.
void writecommandfile(std::string_view text, std::string_view title,
                      const std::function<void(int32_t status)>& report_open);

// The image plot: drawn on gnuplot's default terminal, then again into the
// PNG picture. in_col is not used; in_color 1 grey, 2 grey negative, other
// values no palette line; n_pxs sets the two ranges.
void writecomandsgnuimagelinux(std::string_view title, bool logscale, std::optional<int32_t> in_col = std::nullopt,
                               std::optional<int32_t> n_pxs = std::nullopt,
                               std::optional<int32_t> in_color = std::nullopt);
// The surface map, drawn once, into the picture.
void writecomandsgnuimagewin(std::string_view title, bool logscale, std::optional<int32_t> in_col = std::nullopt,
                             std::optional<int32_t> n_pxs = std::nullopt,
                             std::optional<int32_t> in_color = std::nullopt);
// The image plot with a title line.
void writecomandsgnuvolume(std::string_view title, bool logscale, std::optional<int32_t> in_col = std::nullopt);
// Columns 2 to in_col (2 when absent) of a table against column 1.
void writecomandsgnumultplot(std::string_view title, bool logscale, std::optional<int32_t> in_col = std::nullopt);

// Runs gnuplot directly, without a shell: "gnuplot plotIGNU.dat" for tip 1,
// "gnuplot comandsGNU.dat" otherwise, standard input from /dev/null, standard
// output and error inherited; waits for it. A missing or failing gnuplot is
// not reported.
void gnuplot(int32_t tip);

// Runs "gnuplot <command_file>" the same way.
void rungnuplot(std::string_view command_file);

}  // namespace genericfunctions
