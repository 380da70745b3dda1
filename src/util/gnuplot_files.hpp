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
#include <optional>
#include <string>
#include <string_view>

namespace genericfunctions {

inline constexpr std::string_view kGnuplotCommands = "plotIGNU.dat";

// Rewrites the command file with `text` (the commands that plot `title`). A
// file that cannot be opened gets the " File, plotIGNU.dat" line, one that
// cannot be written or closed the "END File, " line; then the run stops.
void writecommandfile(std::string_view text, std::string_view title);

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

// The picture a command file for `title` draws: the plot name without its
// last four characters, followed by ".png".
std::string picturename(std::string_view title);

// How a run of gnuplot ended.
struct tgnuplotrun {
  int start_status = 0;  // the system's error number when it could not be started
  int exit_status = 0;   // its exit status when it ran and exited
  int signal = 0;        // the signal that ended it, 0 when it exited
  bool ran_well() const { return start_status == 0 && exit_status == 0 && signal == 0; }
};

// Runs gnuplot directly, without a shell, on "plotIGNU.dat" for tip 1
// (runplotcommands), "gnuplot comandsGNU.dat" otherwise, standard input from
// /dev/null, standard output and error inherited; waits for it. How it ended
// is not reported.
void gnuplot(int32_t tip);

// Runs "gnuplot <command_file>" the same way and tells how it ended.
tgnuplotrun rungnuplot(std::string_view command_file);

// Runs gnuplot on the command file the writers above write, the same way,
// and tells how it ended. The image and curve files draw first on gnuplot's
// default terminal, then again into the PNG picture; without a display that
// default is the 'unknown' terminal, on which gnuplot warns for every
// picture that it generates no output, while the picture is drawn. So
// gnuplot starts on the text terminal writing to the null device: "gnuplot
// -e \"set terminal dumb; set output '/dev/null'\" plotIGNU.dat". The first
// drawing goes nowhere without a word, and the file's own terminal and
// output lines give the picture as before. It runs in `directory` ("" for
// the working directory).
tgnuplotrun runplotcommands(const std::string& directory = "");

// Draws the picture of the command file just written for `title`: runs
// gnuplot on "plotIGNU.dat" (runplotcommands) in a scratch directory of the
// run's own that holds links to the command file and the plot's data as the
// run wrote them (a kit::WriteSet may hold them still), and writes the
// picture it drew there (kit::rewrite_file, so it lands with the set). When
// gnuplot failed, drew no picture or one cut short (without the chunk that
// ends a PNG file, as gnuplot leaves a picture it could not write whole), the
// picture an earlier run left under
// that name (a regular file only) is removed (kit::remove_on_commit: with the
// set) and standard output says that the picture was not drawn and why
// ("Warning: picture <name> not drawn: gnuplot was not found.", "... ended
// with exit status N.", "... wrote no file.", "... wrote it incomplete.",
// ...). The run goes on.
void drawpicture(std::string_view title);

}  // namespace genericfunctions
