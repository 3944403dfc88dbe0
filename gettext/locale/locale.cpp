/*
 * Finds the user's locale by running the `locale` command and reading its output line by line.
 */
#include "gettext/locale/locale.h"

#include "common/process.h"

namespace lexivor {

velvane::Result<std::string> getCommandOutput(std::string_view name,
                                              std::vector<std::string> args) {
  return velvane::RunCommandOutput(name, std::move(args));
}

velvane::Result<std::string> localeFromOutput(std::string_view output) {
  for (;;) {
    size_t lf = output.find('\n');
    std::string_view line = output.substr(0, lf);
    size_t eq = line.find('=');
    if (eq != std::string_view::npos) {
      std::string_view value = line.substr(eq + 1);
      // The line LANG="de_DE.UTF-8" gives "de_DE.UTF-8" once its quotes are stripped, then "de_DE"
      // after the cut at ".". A line such as LC_ALL= gives an empty value, so the scan moves on.
      value = value.substr(0, value.find('='));
      while (!value.empty() && value.front() == '"') value.remove_prefix(1);
      while (!value.empty() && value.back() == '"') value.remove_suffix(1);
      if (!value.empty() && value != "C") return std::string(value.substr(0, value.find('.')));
    }
    if (lf == std::string_view::npos) break;
    output.remove_prefix(lf + 1);
  }
  return velvane::Fail("unable to locale locale");
}

velvane::Result<std::string> DetectLocale() {
  auto output = getCommandOutput("locale", {});
  // Only the run's error text is passed on.
  if (!output) return velvane::Fail(output.error().text);
  return localeFromOutput(*output);
}

}  // namespace lexivor
