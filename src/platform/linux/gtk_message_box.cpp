#include <gtk/gtk.h>

#include "base/utf.h"
#include "platform/linux/desktop_services.h"

namespace kestrune::platform {

void ShowMessageBox(NativeWindow owner, std::u16string_view text, std::u16string_view title) {
  if (!gtk_init_check(nullptr, nullptr)) return;
  GtkWidget* dialog = gtk_message_dialog_new(
      owner != nullptr ? GTK_WINDOW(owner) : nullptr,
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s", base::EncodeUtf8(text).c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), base::EncodeUtf8(title).c_str());
  // The owner has no frame to be centred in by the window manager; GTK centres it itself.
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace kestrune::platform
