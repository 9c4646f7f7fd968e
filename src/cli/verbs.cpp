/*
 * Builds the list of verbs on the first call and returns that same list afterwards; its order is
 * the order of the help.
 */
#include "cli/cli.h"

namespace pk::cli {

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      LsCommand(),      GetCommand(),   PutCommand(),    CopyCommand(),   SetCommand(),
      RmCommand(),      RenCommand(),   LabelCommand(),  NewCommand(),    BootCommand(),
      ConvertCommand(), CheckCommand(), FindFilesCommand(), DupesCommand(), FdreadCommand(), FdwriteCommand(), ViewCommand(),
  };
  return commands;
}

}  // namespace pk::cli
