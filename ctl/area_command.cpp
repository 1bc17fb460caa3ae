// orvanectl area: the description the area database gives a number, from
// the database of the phone's "Database" setting and the user's "user.dat".
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/embedded_program_data.h"
#include "app/program_data.h"
#include "base/text.h"
#include "callerid/area_database.h"
#include "callerid/number_rules.h"
#include "ctl/ctl_commands.h"
#include "platform/shell.h"
#include "resources/string_table.h"
#include "settings/app_settings.h"

namespace orvane::ctl {
namespace {

constexpr char kAreaUsage[] =
    "orvanectl area [--collect] [--database PATH] NUMBER... (or numbers on stdin)";

struct AreaOptions {
  bool collect = false;
  std::optional<std::u16string> database;
  std::vector<std::string> numbers;
};

bool ParseAreaOptions(const std::vector<std::string>& args, AreaOptions* options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--collect") {
      options->collect = true;
    } else if (arg == "--database" && i + 1 < args.size()) {
      options->database = ToU16(args[++i]);
    } else if (cli::IsOptionLike(arg)) {
      return false;
    } else {
      options->numbers.push_back(arg);
    }
  }
  return true;
}

// The number as the program has it before a lookup: without blanks around
// it, cleaned of formatting ("+86 138 0013 8000", "(0571) 8888-1234").
std::u16string Cleaned(const std::string& typed) {
  const size_t first = typed.find_first_not_of(" \t\r\n");
  const size_t last = typed.find_last_not_of(" \t\r\n");
  std::u16string number =
      first == std::string::npos ? std::u16string() : ToU16(typed.substr(first, last - first + 1));
  CleanNumber(&number);
  return number;
}

const char* ProblemText(AreaFileProblem::Kind kind) {
  switch (kind) {
    case AreaFileProblem::Kind::Missing:
      return "is missing";
    case AreaFileProblem::Kind::Truncated:
      return "is shorter than the records it should hold";
    case AreaFileProblem::Kind::Refused:
      return "is named outside the database's folder or is one too many";
  }
  return "";
}

// Loads the database; false after a warning for each part that cannot serve
// its numbers.
bool LoadAreas(cli::CommandContext& context, AreaDatabase& areas, const std::u16string& database) {
  const AreaDatabase::ReloadResult loaded = areas.Reload(&database);
  if (!loaded.main) {
    context.err() << "warning: the area database " << ToUtf8(database)
                  << " could not be loaded (missing, or not UTF-16 with a byte-order mark)\n";
  }
  const std::vector<AreaFileProblem> problems = areas.problems();
  for (const AreaFileProblem& problem : problems) {
    context.err() << "warning: the record file " << ToUtf8(problem.path) << " "
                  << ProblemText(problem.kind) << "; its numbers find nothing\n";
  }
  return loaded.main && problems.empty();
}

}  // namespace

int AreaCommand(cli::CommandContext& context, const std::vector<std::string>& args) {
  AreaOptions options;
  if (!ParseAreaOptions(args, &options)) return context.Usage(kAreaUsage);
  device::Device* device = context.OpenDevice();
  if (!device) return 1;
  const Platform platform = device->platform();
  // The default database is the one of the phone's language.
  SetLanguage(LanguageFromCode(device->store().Property("ui.language").value_or("ru")));
  const AppSettings settings(platform, AppSettings::ReadOnly{});
  // The area databases, as a first start of orvane would install them.
  if (InstallProgramData(*platform.files, settings.programFolder(), EmbeddedProgramData()).failed >
      0) {
    context.err() << "warning: the program's data files cannot all be installed\n";
  }
  const std::u16string database = options.database.value_or(settings.Database);
  AreaDatabase areas(*platform.files, settings.programFolder());
  const bool sound = LoadAreas(context, areas, database);

  for (const std::string& typed : ArgumentsOrInput(options.numbers)) {
    const std::u16string number = Cleaned(typed);
    if (!options.collect) {
      context.out() << ToUtf8(areas.LookupArea(number)) << '\n';
      continue;
    }
    // Each number gets a list of its own, in order of M.
    AreaMatchList matches;
    areas.LookupArea(number, matches);
    context.out() << typed << '\n';
    for (const AreaMatch& match : matches.items()) {
      context.out() << '\t' << match.M << '\t' << ToUtf8(match.text) << '\n';
    }
  }
  return sound ? 0 : 1;
}

}  // namespace orvane::ctl
