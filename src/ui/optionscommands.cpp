/*
 * Runs the options dialog on request, ignoring whether OK closed it.
 */
#include "ui/optionscommands.h"

#include "ui/options.h"

void OptionsCommands::Options1Click() {
  ShowOptions(*m_dialog);
}
