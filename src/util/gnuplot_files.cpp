#include "util/gnuplot_files.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"

extern char** environ;

namespace genericfunctions {

namespace {

// The lines of one command file.
class tcommands {
 public:
  // A free-format line: one blank and the text.
  void free(std::string_view text) { lines_ += " " + std::string(text) + "\n"; }
  // A formatted line: exactly the pieces.
  void put(std::string_view text) { lines_ += std::string(text) + "\n"; }

  // Rewrites the command file; a failure is reported and stops the run.
  void write(std::string_view title) const { writecommandfile(lines_, title); }

 private:
  std::string lines_;
};

std::string plotname(std::string_view title) { return std::string(kit::upto_first_blank(title)); }

constexpr const char* kNullDevice = "/dev/null";

// Why gnuplot drew no picture `picture`, or "" when it drew it.
std::string notdrawnreason(const tgnuplotrun& run, const std::string& picture) {
  if (run.start_status == ENOENT) return "gnuplot was not found";
  if (run.start_status != 0) return "gnuplot could not be started (" + kit::system_reason(run.start_status) + ")";
  if (run.signal != 0) return "gnuplot was ended by signal " + std::to_string(run.signal);
  if (run.exit_status != 0) return "gnuplot ended with exit status " + std::to_string(run.exit_status);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(picture, ec)) return "gnuplot wrote no file";
  return "";
}

// The chunk every PNG file ends with: an empty IEND chunk (length 0, type,
// and the checksum of the type). A picture cut short, as gnuplot leaves one
// it could not write whole (a full disk), lacks it.
constexpr std::string_view kPngEnd{"\0\0\0\0IEND\xAE\x42\x60\x82", 12};

// Puts into `stage`, under its name in the command files, a link to the file
// that holds the text of `name` as the run wrote it (the text a write set
// holds, or the file in the working directory).
void stagefile(const kit::ScratchDirectory& stage, const std::string& name) {
  std::error_code ec;
  const std::filesystem::path text = std::filesystem::absolute(kit::current_text_path(name), ec);
  if (!ec) stage.link(name, text);
}

void palette(tcommands& c, std::optional<int32_t> in_color, std::string_view lead) {
  const int32_t color = in_color.value_or(1);
  if (color == 1) c.free(std::string(lead) + "set palette gray");
  if (color == 2) c.free(std::string(lead) + "set palette gray negative");
}

// The plot line, terminal, output, replot and closing lines of the image
// plots.
void imagetail(tcommands& c, std::string_view title) {
  c.put("  plot  '" + plotname(title) + "' matrix with image  ");
  c.free(" set terminal png ");
  c.put("  set output '" + picturename(title) + "' ");
  c.free(" replot ");
  c.free(" ");
}

}  // namespace

std::string picturename(std::string_view title) {
  const std::string plot = plotname(title);
  return (plot.size() > 4 ? plot.substr(0, plot.size() - 4) : std::string()) + ".png";
}

void writecommandfile(std::string_view text, std::string_view title) {
  kit::OutFile out(std::string(kGnuplotCommands), [&](const kit::WriteFailure& failure) {
    if (failure.not_in_place)
      kit::say("File, ", kit::fixed(kGnuplotCommands, 30), ", with problems:  ", failure.status);
    else
      kit::say("END File, ", kit::fixed_file_name(title), ", with problems:  ", failure.status);
  });
  out.write(text);
  out.close();
}

void writecomandsgnuimagelinux(std::string_view title, bool logscale, std::optional<int32_t> /*in_col*/,
                               std::optional<int32_t> n_pxs, std::optional<int32_t> in_color) {
  tcommands c;
  c.free(" set autoscale ");
  palette(c, in_color, " ");
  if (n_pxs) {
    c.free(" unset key ");
    c.put("  set xrange [0:" + kit::fmt::I_widening(*n_pxs, 4) + "]");
    c.put("  set yrange [0:" + kit::fmt::I_widening(*n_pxs, 4) + "]");
  }
  if (logscale) c.free("");
  imagetail(c, title);
  c.write(title);
}

void writecomandsgnuimagewin(std::string_view title, bool logscale, std::optional<int32_t> /*in_col*/,
                             std::optional<int32_t> n_pxs, std::optional<int32_t> in_color) {
  tcommands c;
  c.free("  set autoscale");
  c.free("  set pm3d map ");
  palette(c, in_color, "  ");
  if (n_pxs) {
    c.free("unset key ");
    c.put(" set xrange [0:" + kit::fmt::I_widening(*n_pxs, 4) + "]");
    c.put(" set yrange [0:" + kit::fmt::I_widening(*n_pxs, 4) + "]");
  }
  c.free(" set term png ");
  c.put("  set output '" + picturename(title) + "' ");
  if (logscale) c.free("");
  c.put("  splot  '" + plotname(title) + "' matrix");
  c.free(" ");
  c.write(title);
}

void writecomandsgnuvolume(std::string_view title, bool logscale, std::optional<int32_t> /*in_col*/) {
  tcommands c;
  c.free(" set title 'GNUFOR plot' ");
  c.free(" set autoscale ");
  c.free("  set palette gray");
  if (logscale) c.free("");
  imagetail(c, title);
  c.write(title);
}

void writecomandsgnumultplot(std::string_view title, bool logscale, std::optional<int32_t> in_col) {
  tcommands c;
  const std::string plot =
      "  plot for [col=2:" + kit::fmt::I_widening(in_col.value_or(2), 3) + "]  '" + plotname(title) + "' using 1:col";
  c.free(" set title 'GRAPH' ");
  c.free(" set xlabel 'q' ");
  c.free(" set ylabel 'Intensity'");
  c.free(" set autoscale ");
  c.free(" set key outside");
  if (logscale) c.free(" set logscale ");
  c.put(plot);
  c.free(" ");
  c.free(" set terminal png size 1280, 480 font 'Helvetica,1' ");
  c.put("  set output '" + picturename(title) + "' ");
  c.put(plot);
  c.write(title);
}

namespace {

// Starts gnuplot with `args` after its name, standard input from the null
// device, in `directory` ("" for the working directory), and waits for it.
// It gets the normal signal mask back (the run blocks SIGINT, SIGTERM, SIGHUP
// and SIGQUIT in its own threads: kit::watch_interrupts), and the default
// action of the signals the run set aside (SIGXFSZ and SIGPIPE:
// kit::set_aside_file_size_signal, kit::set_aside_pipe_signal), so that a
// gnuplot whose standard output's reader is gone ends by SIGPIPE as when
// started by itself. A run that ends while gnuplot draws (a stop, a signal)
// ends it first (kit::run_program), before its scratch directory goes.
tgnuplotrun spawngnuplot(std::vector<std::string> args, const std::string& directory = "") {
  kit::flush_out();
  std::string program = "gnuplot";
  std::vector<char*> argv{program.data()};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (const int rc = posix_spawn_file_actions_init(&actions); rc != 0) return {rc, 0, 0};
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, kNullDevice, O_RDONLY, 0);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawnattr_t attributes;
  if (const int rc = posix_spawnattr_init(&attributes); rc != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return {rc, 0, 0};
  }
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  const sigset_t set_aside = kit::signals_set_aside();
  posix_spawnattr_setsigdefault(&attributes, &set_aside);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const kit::ProgramRun run = kit::run_program([&](pid_t& pid) {
    return posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  });
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (run.start_status != 0) return {run.start_status, 0, 0};
  const int status = run.wait_status;
  if (WIFSIGNALED(status)) return {0, 0, WTERMSIG(status)};
  return {0, WIFEXITED(status) ? WEXITSTATUS(status) : 0, 0};
}

}  // namespace

void gnuplot(int32_t tip) {
  if (tip == 1)
    runplotcommands();
  else
    rungnuplot("comandsGNU.dat");
}

tgnuplotrun rungnuplot(std::string_view command_file) { return spawngnuplot({std::string(command_file)}); }

tgnuplotrun runplotcommands(const std::string& directory) {
  return spawngnuplot({"-e", "set terminal dumb; set output '" + std::string(kNullDevice) + "'",
                       std::string(kGnuplotCommands)},
                      directory);
}

void drawpicture(std::string_view title) {
  const std::string picture = picturename(title);
  // gnuplot reads and writes by the names of the command file, in a
  // directory of the run's own that holds the command file and the data as
  // this run wrote them (a write set may hold them still): the picture it
  // draws there is then written as the run's other files are, and lands with
  // the data it was drawn from.
  const kit::ScratchDirectory stage("kaviteratom-plot", picture);
  stagefile(stage, std::string(kGnuplotCommands));
  stagefile(stage, plotname(title));
  const std::string drawn = stage.file(picture);
  stage.make_folders_for(picture);
  std::string reason = notdrawnreason(runplotcommands(stage.path()), drawn);
  if (reason.empty()) {
    const std::optional<std::string> bytes = kit::read_whole(drawn);
    if (bytes && bytes->ends_with(kPngEnd)) {
      kit::rewrite_file(picture, *bytes);
      return;
    }
    reason = bytes ? "gnuplot wrote it incomplete" : "gnuplot wrote no file";
  }
  // The older picture of that name goes with the run's files, so that it is
  // not taken for this run's.
  kit::remove_on_commit(picture);
  kit::say("Warning: picture " + picture + " not drawn: " + reason + ".");
}

}  // namespace genericfunctions
