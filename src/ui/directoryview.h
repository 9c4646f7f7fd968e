#pragma once

#include <string>
#include <vector>

#include "samfs/files.h"

// What the commands change on the main window's display: the listing, the status bar, the title
// and which commands are available. It shows the document's state and never changes the flags or
// paths; the commands change those through the core's named operations first.
class DirectoryView {
 public:
  virtual ~DirectoryView() = default;

  // The display reset after the whole image changed (or went): for no image an empty listing
  // and status bar; with one, a fresh scan of the directory listed row by row, the status bar and
  // the title.
  virtual void InitDiskImage() = 0;
  virtual void ShowTitle() = 0;
  // Fills listing row `row` (just inserted at its place) and enables the file commands.
  virtual void AddDirEntry(int row, const pk::ListingRow& listing) = 0;
  // The whole listing anew, after a change that brought more than one row to light.
  virtual void ListAgain(const std::vector<pk::ListingRow>& rows) = 0;
  // Takes the row of the file in `slot`, just deleted, out of the listing.
  virtual void RemoveFileRow(int slot) = 0;
  // Shows the new name (8-bit bytes) of the file in `slot` in its row.
  virtual void ShowFileName(int slot, const std::string& name) = 0;
  // Writes the five status panels from the directory state.
  virtual void UpdateStatusBar() = 0;
  // Shows a file an add put in: its row, or the whole listing when entries after it came to
  // light, then the status bar.
  void ShowAddedFile(const pk::AddResult& added) {
    if (added.relisted) {
      ListAgain(added.rows);
    } else {
      AddDirEntry(added.row, added.listing);
    }
    UpdateStatusBar();
  }
  // Rows are counted in FileSlots order, whatever order the listing is sorted in.
  // The current row when it is selected (what View and Rename act on), or -1.
  virtual int SelectedRow() const = 0;
  // Every selected row, ascending.
  virtual std::vector<int> SelectedRows() const = 0;
};
