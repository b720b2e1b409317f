/*
 * Runs the desktop window on Linux with GTK 4 and WebKitGTK. run_desktop_window keeps one
 * WindowContext on its stack and passes its address to every callback. On activation, a window
 * shows a loading label in the remembered theme's colours. An idle call then creates the web view,
 * which serves the app from the embedded store over a custom scheme and answers bridge messages
 * through options.on_command. Closing first asks the page for its theme and saves it for the next
 * start. In smoke-test mode, a probe script or a timeout ends the run with an exit code.
 */
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "assets/content_security_policy.h"
#include "platform/desktop_window.h"
#include "platform/window_theme.h"

namespace quaivex {
namespace {

// Pages are loaded only through this scheme. serve_embedded_file answers it from the embedded
// store and reads only the path of the URL, never its host.
constexpr const char* kScheme = "quaivex";
constexpr const char* kEntryUrl = "quaivex://main/index.html";
// Must match both messageHandlers.quaivex in the bridge script and the signal detail connected in
// create_web_view.
constexpr const char* kMessageHandler = "quaivex";
// Must exceed the probe's own 20-second wait for the loading screen, so that the probe can report
// before the timeout fails the run.
constexpr guint kSmokeTimeoutSeconds = 30;
constexpr const char* kThemeFile = "theme-fenetre";
// The page's own first words, shown natively until the page has loaded: starting the web engine's
// processes takes seconds on a slow PC, and a window must never look empty meanwhile.
constexpr const char* kLoadingText = "Chargement de Quaivex...";
// A page that cannot say its theme (busy script, stopped process) must not hold the window open.
constexpr guint kCloseWaitMilliseconds = 1000;

// Defined before any page script runs; page scripts cannot replace it.
constexpr const char* kBridgeScript = R"JS(
(() => {
  const handler = window.webkit.messageHandlers.quaivex;
  const bridge = Object.freeze({
    invoke(commande, args) {
      return handler.postMessage(JSON.stringify({ commande, args: args === undefined ? {} : args }));
    },
  });
  Object.defineProperty(window, 'quaivexHote', { value: bridge, writable: false, configurable: false });
})();
)JS";

// One command round trip, then wait until the app has left its loading screen: that proves the page's
// scripts, local database and crypto work inside this engine, not only the bridge.
constexpr const char* kSmokeProbe = R"JS(
const statut = JSON.parse(await window.quaivexHote.invoke('etat_serveur_wifi', {}));
const chargement = () => document.querySelector('[data-testid="ecran-chargement"]') !== null;
const debut = Date.now();
while ((chargement() || !document.getElementById('root')?.firstElementChild) && Date.now() - debut < 20000) {
  await new Promise((fini) => setTimeout(fini, 100));
}
const ecrans = [...document.querySelectorAll('[data-testid]')].map((e) => e.getAttribute('data-testid'));
return JSON.stringify({ port: statut.port, actif: statut.actif, chargement: chargement(), ecrans: ecrans.slice(0, 4) });
)JS";

// Shared state for every callback of one run. closing and closed order the shutdown: the first
// close request starts the theme read, and closed makes finish_close act only once.
struct WindowContext {
  const EmbeddedStore* store = nullptr;
  const DesktopWindowOptions* options = nullptr;
  GtkApplication* application = nullptr;
  int exit_code = 0;
  bool smoke_done = false;
  WindowTheme theme = WindowTheme::Clair;
  GtkWindow* window = nullptr;
  GtkStack* stack = nullptr;
  WebKitWebView* view = nullptr;
  bool closing = false;
  bool closed = false;
};

std::filesystem::path theme_file(const WindowContext& context) {
  return context.options->cache_dir / kThemeFile;
}

void finish_smoke(WindowContext* context, int code, const std::string& message) {
  // Only the first verdict counts. The timeout, a load failure or a stopped web process may each
  // report after the probe already has.
  if (context->smoke_done) return;
  context->smoke_done = true;
  context->exit_code = code;
  (code == 0 ? std::cout : std::cerr) << "smoke-test: " << message << std::endl;
  g_application_quit(G_APPLICATION(context->application));
}

void serve_embedded_file(WebKitURISchemeRequest* request, gpointer user_data) {
  auto* context = static_cast<WindowContext*>(user_data);
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/") path = "/index.html";
  const auto asset = context->store->find(path);
  if (!asset) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Fichier introuvable : %s", path.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // g_bytes_new copies the asset's bytes, so the response does not depend on the store's buffer.
  GBytes* bytes = g_bytes_new(asset->bytes->data(), asset->bytes->size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(asset->bytes->size()));
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  const std::string media_type(asset->media_type);
  webkit_uri_scheme_response_set_content_type(response, media_type.c_str());
  // The policy header is attached only to HTML responses; every other asset goes out without extra
  // headers.
  if (is_html_media_type(asset->media_type)) {
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    const std::string policy(kContentSecurityPolicy);
    soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
  }
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// Answers one message from window.quaivexHote.invoke. The page's promise resolves with
// on_command's text, or rejects with its error text. Returning TRUE tells WebKit the reply is
// handled here.
gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer user_data) {
  auto* context = static_cast<WindowContext*>(user_data);
  // The bridge script sends JSON.stringify output, so a non-string value comes from elsewhere and
  // is refused before on_command sees it.
  if (!jsc_value_is_string(message)) {
    webkit_script_message_reply_return_error_message(reply,
                                                     "Message de commande invalide : texte JSON attendu");
    return TRUE;
  }
  gchar* text = jsc_value_to_string(message);
  const std::string payload = text != nullptr ? text : "";
  g_free(text);
  const auto result = context->options->on_command(payload);
  if (result.ok()) {
    JSCValue* value = jsc_value_new_string(jsc_value_get_context(message), result.value().c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
  } else {
    webkit_script_message_reply_return_error_message(reply, result.error().c_str());
  }
  return TRUE;
}

// Ends the smoke test from the probe's answer. A script error or a rejected promise arrives as a
// null value with an error.
void on_smoke_probe_done(GObject* source, GAsyncResult* result, gpointer user_data) {
  auto* context = static_cast<WindowContext*>(user_data);
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (value == nullptr) {
    finish_smoke(context, 1,
                 std::string("échec de l'aller-retour de commande : ") + (error ? error->message : "?"));
    if (error) g_error_free(error);
    return;
  }
  gchar* text = jsc_value_to_string(value);
  const std::string answer = text != nullptr ? text : "";
  g_free(text);
  g_object_unref(value);
  // The answer is matched as text, not parsed. It passes only if it contains "port":47820 exactly
  // and has no empty "texte" field.
  if (answer.find("\"port\":47820") == std::string::npos ||
      answer.find("\"texte\":\"\"") != std::string::npos) {
    finish_smoke(context, 1, "réponse inattendue : " + answer);
    return;
  }
  finish_smoke(context, 0, "ok " + answer);
}

// Replaces the loading label with the page once a load finishes. In smoke-test mode, each finished
// load also runs the probe, and finish_smoke keeps only the first verdict.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer user_data) {
  auto* context = static_cast<WindowContext*>(user_data);
  if (event != WEBKIT_LOAD_FINISHED) return;
  gtk_stack_set_visible_child(context->stack, GTK_WIDGET(view));
  if (!context->options->smoke_test) return;
  webkit_web_view_call_async_javascript_function(view, kSmokeProbe, -1, nullptr, nullptr, nullptr, nullptr,
                                                 on_smoke_probe_done, context);
}

// Returning FALSE leaves the failure to WebKit's default handling. Outside smoke tests, nothing
// else happens here.
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer user_data) {
  auto* context = static_cast<WindowContext*>(user_data);
  if (context->options->smoke_test) {
    finish_smoke(context, 1, std::string("chargement impossible de ") + uri + " : " + error->message);
  }
  return FALSE;
}

// Outside smoke tests, a stopped web process is ignored here and the window stays open.
void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer user_data) {
  auto* context = static_cast<WindowContext*>(user_data);
  if (context->options->smoke_test) finish_smoke(context, 1, "le processus web s'est arrêté");
}

GtkWidget* create_web_view(WindowContext* context) {
  const std::string data_dir = context->options->data_dir.string();
  const std::string cache_dir = context->options->cache_dir.string();
  WebKitNetworkSession* session = webkit_network_session_new(data_dir.c_str(), cache_dir.c_str());
  WebKitUserContentManager* content_manager = webkit_user_content_manager_new();
  WebKitWebView* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session,
                                                     "user-content-manager", content_manager, nullptr));
  // The view took its own references to both objects at construction, so the local ones can be
  // released.
  g_object_unref(session);
  g_object_unref(content_manager);
  GdkRGBA background;
  // Paints the view in the theme's page colour until the page draws. A colour that gdk_rgba_parse
  // rejects leaves WebKit's default.
  if (gdk_rgba_parse(&background, std::string(colours_of(context->theme).page).c_str())) {
    webkit_web_view_set_background_color(view, &background);
  }

  WebKitWebContext* web_context = webkit_web_view_get_context(view);
  webkit_web_context_register_uri_scheme(web_context, kScheme, serve_embedded_file, context, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  // Lets pages from this scheme count as a secure context and make cross-origin requests to it.
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);

  // A handler with reply: on_bridge_message answers each postMessage, which is why postMessage in
  // the bridge script yields the answer.
  webkit_user_content_manager_register_script_message_handler_with_reply(content_manager, kMessageHandler,
                                                                         nullptr);
  g_signal_connect(content_manager, "script-message-with-reply-received::quaivex",
                   G_CALLBACK(on_bridge_message), context);
  // Injected at document start in the top frame only, so quaivexHote exists before any page script
  // runs and is absent from subframes.
  WebKitUserScript* script =
      webkit_user_script_new(kBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_manager, script);
  webkit_user_script_unref(script);

  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), context);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), context);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), context);
  return GTK_WIDGET(view);
}

// GTK 4 takes window icons from the icon theme: publish the embedded application logo as a scalable
// icon in a folder of our own and add that folder to the theme's search path.
void install_window_icon(const WindowContext& context) {
  const auto logo = context.store->find("/favicon.svg");
  GdkDisplay* display = gdk_display_get_default();
  // Without the logo or a display, the window just has no custom icon.
  if (!logo || display == nullptr) return;
  const std::filesystem::path root = context.options->cache_dir / "icons";
  const std::filesystem::path folder = root / "hicolor" / "scalable" / "apps";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return;
  // The file name before .svg must equal the icon name set in on_activate.
  std::ofstream(folder / "com.korvel.quaivex.svg", std::ios::binary | std::ios::trunc) << *logo->bytes;
  // root, not folder, is added: the theme looks up the hicolor/scalable/apps layout beneath it.
  gtk_icon_theme_add_search_path(gtk_icon_theme_get_for_display(display), root.c_str());
}

// Window and loading text in the remembered theme's colours, from the first frame.
void apply_theme_colours(WindowTheme theme) {
  const WindowColours colours = colours_of(theme);
  const std::string css = "window.quaivex-fenetre { background-color: " + std::string(colours.page) +
                          "; } label.quaivex-chargement { color: " + std::string(colours.text) + "; }";
  GtkCssProvider* provider = gtk_css_provider_new();
  // Applied to the whole display at application priority before the window exists, so its first
  // frame already has these colours.
  gtk_css_provider_load_from_data(provider, css.c_str(), -1);
  gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(provider),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

void finish_close(WindowContext* context) {
  // finish_close can be reached twice, from on_theme_read and from the timer; only the first call
  // destroys the window.
  if (context->closed) return;
  context->closed = true;
  gtk_window_destroy(context->window);
}

void on_theme_read(GObject* source, GAsyncResult* result, gpointer user_data) {
  auto* context = static_cast<WindowContext*>(user_data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  // A non-string answer or a script error saves nothing, but the window closes either way.
  if (value != nullptr) {
    if (jsc_value_is_string(value)) {
      gchar* theme = jsc_value_to_string(value);
      remember_window_theme(theme_file(*context), theme);
      g_free(theme);
    }
    g_object_unref(value);
  } else if (error != nullptr) {
    g_error_free(error);
  }
  finish_close(context);
}

// Asks the page which theme it wears before the window goes, for the colours of the next start.
gboolean on_close_request(GtkWindow*, gpointer user_data) {
  auto* context = static_cast<WindowContext*>(user_data);
  // Before the web view exists there is no page to ask, so the window closes at once, as it also
  // does once closed is set.
  if (context->closed || context->view == nullptr) return FALSE;
  // Further requests while the theme is being read are held back, so repeated clicks on close
  // start only one read.
  if (context->closing) return TRUE;
  context->closing = true;
  constexpr const char* kReadTheme = "document.documentElement.getAttribute('data-theme') || ''";
  webkit_web_view_evaluate_javascript(context->view, kReadTheme, -1, nullptr, nullptr, nullptr, on_theme_read,
                                      context);
  // The timer closes the window after kCloseWaitMilliseconds even if the script never answers;
  // whichever of the two comes first wins.
  g_timeout_add(
      kCloseWaitMilliseconds,
      [](gpointer data) -> gboolean {
        finish_close(static_cast<WindowContext*>(data));
        return G_SOURCE_REMOVE;
      },
      context);
  return TRUE;
}

// Runs once the window has had its first frame: creating the web view and starting its processes
// is what takes long.
gboolean load_page(gpointer user_data) {
  auto* context = static_cast<WindowContext*>(user_data);
  GtkWidget* view = create_web_view(context);
  gtk_widget_set_size_request(view, 360, 560);
  context->view = WEBKIT_WEB_VIEW(view);
  gtk_stack_add_child(context->stack, view);
  webkit_web_view_load_uri(context->view, kEntryUrl);
  return G_SOURCE_REMOVE;
}

void on_activate(GtkApplication* application, gpointer user_data) {
  auto* context = static_cast<WindowContext*>(user_data);
  install_window_icon(*context);
  // The theme is read before any widget exists, so that apply_theme_colours can style the first
  // frame.
  context->theme = remembered_window_theme(theme_file(*context));
  apply_theme_colours(context->theme);
  GtkWidget* window = gtk_application_window_new(application);
  context->window = GTK_WINDOW(window);
  gtk_widget_add_css_class(window, "quaivex-fenetre");
  gtk_window_set_title(GTK_WINDOW(window), "Quaivex");
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
  gtk_window_set_icon_name(GTK_WINDOW(window), "com.korvel.quaivex");
  g_signal_connect(window, "close-request", G_CALLBACK(on_close_request), context);

  GtkWidget* loading = gtk_label_new(kLoadingText);
  gtk_widget_add_css_class(loading, "quaivex-chargement");
  gtk_widget_set_halign(loading, GTK_ALIGN_START);
  gtk_widget_set_valign(loading, GTK_ALIGN_START);
  gtk_widget_set_margin_start(loading, 24);
  gtk_widget_set_margin_top(loading, 24);
  GtkWidget* stack = gtk_stack_new();
  context->stack = GTK_STACK(stack);
  gtk_stack_add_child(context->stack, loading);
  gtk_window_set_child(GTK_WINDOW(window), stack);
  gtk_window_present(GTK_WINDOW(window));
  g_idle_add_full(G_PRIORITY_LOW, load_page, context, nullptr);

  // The timer fails the run if no verdict has arrived by then. After a verdict it changes nothing,
  // because finish_smoke checks smoke_done.
  if (context->options->smoke_test) {
    g_timeout_add_seconds(
        kSmokeTimeoutSeconds,
        [](gpointer data) -> gboolean {
          finish_smoke(static_cast<WindowContext*>(data), 1, "délai dépassé sans réponse du pont");
          return G_SOURCE_REMOVE;
        },
        context);
  }
}

}  // namespace

int run_desktop_window(const EmbeddedStore& store, const DesktopWindowOptions& options) {
  // Checked before the application is created, so that a missing display gives a clear message and
  // exit code 1.
  if (!gtk_init_check()) {
    std::cerr << "Erreur au démarrage de l'application KORVEL : aucun affichage graphique disponible"
              << std::endl;
    return 1;
  }
  WindowContext context;
  context.store = &store;
  context.options = &options;
  // NON_UNIQUE makes each start run its own instance instead of handing activation to one already
  // running.
  GtkApplication* application = gtk_application_new("com.korvel.quaivex", G_APPLICATION_NON_UNIQUE);
  context.application = application;
  g_signal_connect(application, "activate", G_CALLBACK(on_activate), &context);
  // Only a program name is passed, so the process's own command line never reaches GApplication's
  // option parsing.
  char program_name[] = "quaivex";
  char* arguments[] = {program_name, nullptr};
  // Blocks until finish_smoke quits the application or the window is destroyed.
  const int status = g_application_run(G_APPLICATION(application), 1, arguments);
  g_object_unref(application);
  if (status != 0) {
    std::cerr << "Erreur au démarrage de l'application KORVEL : boucle d'événements en échec (" << status
              << ")" << std::endl;
    return status;
  }
  // A normal run returns 0; a smoke test returns the verdict that finish_smoke stored.
  return context.exit_code;
}

}  // namespace quaivex
