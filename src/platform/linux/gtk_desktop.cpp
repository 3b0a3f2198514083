#include <gtk/gtk.h>

#include <ctime>

#include "base/utf.h"
#include "platform/desktop.h"

namespace kestrune::platform {
namespace {

// The icon theme of the screen; without a display, the default theme read from the icon folders
// (the icons of a type are found all the same).
GtkIconTheme* IconTheme() {
  static GtkIconTheme* theme = nullptr;
  if (theme == nullptr) {
    theme = gtk_init_check(nullptr, nullptr) ? gtk_icon_theme_get_default() : nullptr;
    if (theme == nullptr) {
      theme = gtk_icon_theme_new();
      gtk_icon_theme_set_custom_theme(theme, "Adwaita");
    }
  }
  return theme;
}

std::optional<IconImage> PngOf(GdkPixbuf* pixbuf) {
  gchar* buffer = nullptr;
  gsize size = 0;
  if (!gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr)) {
    return std::nullopt;
  }
  IconImage image;
  image.png.assign(buffer, buffer + size);
  image.width = gdk_pixbuf_get_width(pixbuf);
  image.height = gdk_pixbuf_get_height(pixbuf);
  g_free(buffer);
  return image;
}

class GtkDesktop : public Desktop {
 public:
  void ShowAlert(const std::u16string& text, const std::u16string& caption) override {
    // Without a display there is no one to tell.
    if (!gtk_init_check(nullptr, nullptr)) return;
    GtkWidget* dialog =
        gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s",
                               base::EncodeUtf8(text).c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), base::EncodeUtf8(caption).c_str());
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    while (gtk_events_pending()) gtk_main_iteration();
  }

  void Beep(unsigned) override {
    if (gtk_init_check(nullptr, nullptr)) gdk_display_beep(gdk_display_get_default());
  }

  LocalTime Now() const override {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec};
  }

  // The type is guessed from the name alone, as the shell does with file attributes only.
  std::optional<IconImage> SmallFileIcon(const std::u16string& fileName) override {
    const std::string name = base::EncodeUtf8(fileName);
    gchar* type = g_content_type_guess(name.c_str(), nullptr, 0, nullptr);
    if (type == nullptr) return std::nullopt;
    GIcon* icon = g_content_type_get_icon(type);
    g_free(type);
    if (icon == nullptr) return std::nullopt;
    int width = 16, height = 16;
    gtk_icon_size_lookup(GTK_ICON_SIZE_MENU, &width, &height);
    std::optional<IconImage> image;
    if (GtkIconInfo* info =
            gtk_icon_theme_lookup_by_gicon(IconTheme(), icon, width, GTK_ICON_LOOKUP_FORCE_SIZE)) {
      if (GdkPixbuf* pixbuf = gtk_icon_info_load_icon(info, nullptr)) {
        image = PngOf(pixbuf);
        g_object_unref(pixbuf);
      }
      g_object_unref(info);
    }
    g_object_unref(icon);
    return image;
  }
};

}  // namespace

std::unique_ptr<Desktop> MakeSystemDesktop() { return std::make_unique<GtkDesktop>(); }

}  // namespace kestrune::platform
