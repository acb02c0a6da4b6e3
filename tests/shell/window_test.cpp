// The real window on a private X display: the stored page in the web view, the
// command bridge to the real dispatcher, the page's link-click handling, the
// replaced alert and confirm, and the refused ways off the page.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/commands.h"
#include "app/dispatcher.h"
#include "app/json_body.h"
#include "app/registry.h"
#include "app/scripted_dialogs.h"
#include "modules/auth/accounts.h"
#include "shell/app_context.h"
#include "shell/bridge.h"
#include "shell/content_policy.h"
#include "shell/main_thread.h"
#include "shell/window.h"
#include "support/dispatch_call.h"
#include "support/recording_opener.h"
#include "support/temp_dir.h"

#include "desktop_session.h"

// GTK, WebKit and the libraries under them keep process-lifetime caches
// that LeakSanitizer would report at exit; leaks of our own code still show.
// (One definition serves the whole test program.)
extern "C" const char* __lsan_default_suppressions() {
  // Each line of the returned text is one LeakSanitizer suppression that matches leaks whose
  // allocation stack passes through the named shared library; a leak whose stack runs only through
  // this program's code matches none of them and is still reported.
  return "leak:libfontconfig\n"
         "leak:libjavascriptcoregtk\n"
         "leak:libwebkit2gtk\n"
         "leak:libdbus-1\n"
         "leak:libglib-2.0\n"
         "leak:libgobject-2.0\n"
         "leak:libgio-2.0\n"
         "leak:libgtk-3\n"
         "leak:libgdk-3\n"
         "leak:libpango\n"
         "leak:libcairo\n"
         "leak:libharfbuzz\n"
         "leak:libEGL\n"
         "leak:libGLX\n"
         "leak:libgallium\n"
         "leak:libatk\n"
         "leak:libsoup-3.0\n";
}

// The undefined-behaviour checker's suppressions (see the file).
extern "C" const char* __ubsan_default_options() {
  // ORV_SOURCE_DIR is joined to the literal by string-literal concatenation, so the option names a
  // fixed path in the source tree whatever folder the tests are started from.
  return "suppressions=" ORV_SOURCE_DIR "/tests/shell/ubsan.supp";
}

namespace orv::shell {
namespace {

using nlohmann::json;

// Each test gets a fresh dispatcher holding the probe commands, a real window whose invoke hook
// forwards to that dispatcher, and counters fed by WebKit signals; SetUp returns only after the
// first load finished, so every test starts with loads_finished_ at 1.
class WindowTest : public ::testing::Test {
 protected:
  // dispatcher_ is built before Window::open because the hooks capture this and call into
  // dispatcher_ as soon as the page starts.
  void SetUp() override {
    session_ = test::desktop_session();
    ASSERT_TRUE(session_->error.empty()) << session_->error;
    // The scripted dialogs and the recording opener are the dispatcher's services, so folder
    // choices are answered from dialogs_ and desktop opens land in opener_ instead of reaching the
    // desktop.
    dispatcher_ = std::make_unique<app::Dispatcher>(app::Services{&dialogs_, &opener_}, with_probes());
    auto context = build_context();
    ASSERT_TRUE(context) << context.error();
    WindowHooks hooks{
        .invoke =
            [this](std::string_view name, app::Body body, app::Responder respond) {
              // The body is copied before it is moved into the dispatcher, so a test can see what
              // the back end was handed; a call the bridge refuses earlier leaves last_body_ as
              // the test set it.
              last_body_ = body;
              dispatcher_->submit(name, std::move(body), std::move(respond));
            },
        .page_started =
            [this] {
              ++pages_started_;
              // Every page start signs out, so a reloaded page begins without the previous page's
              // session.
              dispatcher_->submit_sign_out();
            },
        .closed = [] {},
    };
    // The web view keeps its storage under the sandbox's "webview" folder, whose permissions the
    // first test checks.
    auto window = Window::open(*context, std::move(hooks), session_->sandbox.root() / "webview");
    ASSERT_TRUE(window) << window.error();
    window_ = std::move(*window);
    // The unary plus turns the captureless lambda into a plain function pointer that G_CALLBACK
    // can cast; the counter is passed as user data and lives as long as the fixture.
    g_signal_connect(window_->web_view(), "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer loads) {
                       if (event == WEBKIT_LOAD_FINISHED) ++*static_cast<int*>(loads);
                     }),
                     &loads_finished_);
    // Returning TRUE marks the signal handled, so WebKit shows no dialog of its own; the count
    // lets AlertAndConfirmShowNothing prove none was ever asked for.
    g_signal_connect(window_->web_view(), "script-dialog",
                     G_CALLBACK(+[](WebKitWebView*, WebKitScriptDialog*, gpointer shown) {
                       ++*static_cast<int*>(shown);
                       return TRUE;
                     }),
                     &dialogs_shown_);
    // Exactly one finished load is awaited; a later check for 1 therefore also proves the page
    // never navigated.
    ASSERT_TRUE(test::spin_until([this] { return loads_finished_ == 1; })) << "the page never finished loading";
  }

  void TearDown() override {
    // A probe_slow still blocked on the gate returns at once instead of waiting out its 10
    // seconds, and only then are the window and, after it, the dispatcher its hooks call into torn
    // down.
    open_gate();  // a probe still waiting lets go
    window_.reset();
    dispatcher_.reset();
  }

  // The program's commands and a few of the test's own:
  //   probe_slow (sync)     waits until the gate opens (10 s at most)
  //   probe_quick (async)   answers at once
  //   probe_painted (async) waits until the window's pixels show the page's
  //                         marker colour (read on the window's thread)
  //   probe_release (async) opens the gate
  app::Registry with_probes() {
    // Starting from the full registry keeps the real commands such as greet and auth_login beside
    // the probes.
    auto r = app::app_registry();
    // share() makes the future copyable into the handler; set_value may come later from another
    // thread through probe_release or TearDown.
    auto gate = gate_.get_future().share();
    r.add(app::sync("probe_slow", app::access::anyone, [gate] {
      // The reply reports whether the handler ran on the main thread; the slow-command test
      // expects false, showing synchronous commands run off the window's thread.
      const bool opened = gate.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
      return json{{"onWindowThread", on_main_thread()}, {"gateOpened", opened}}.dump();
    }));
    r.add(app::async("probe_quick", app::access::anyone, [] { return std::string("quick"); }));
    r.add(app::async("probe_painted", app::access::anyone, [this] {
      bool painted = false;
      // At most 250 checks with 20 ms between them, about 5 seconds; each check hops to the main
      // thread through run_on_main because the GDK window is read there, and value_or(false)
      // counts a run that gave no value as not painted.
      for (int i = 0; i < 250 && !painted; ++i) {
        painted = run_on_main([this] { return shows_marker(); }).value_or(false);
        if (!painted) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      return painted;
    }));
    // open_gate is guarded by call_once, so TearDown calling it again after this probe is
    // harmless.
    r.add(app::async("probe_release", app::access::anyone, [this] { open_gate(); }));
    return r;
  }

  // The number of distinct colours in a rectangle of the window as the X
  // server holds it (0 when it cannot be read); the rectangle is also saved
  // as a PNG into the build folder's screenshots to look at.
  int distinct_colours(const json& rect, const std::string& picture) const {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(window_->gtk_window()));
    // An unrealised window or a failed read gives no pixbuf and the method answers 0, which fails
    // the caller's check for more than 16 colours.
    GdkPixbuf* pixels = window ? gdk_pixbuf_get_from_window(window, rect["x"], rect["y"], rect["width"], rect["height"])
                               : nullptr;
    if (!pixels) return 0;
    const std::filesystem::path dir = std::filesystem::path(ORV_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    // The save result is not checked; counting goes on whether or not the picture was written.
    gdk_pixbuf_save(pixels, (dir / picture).c_str(), "png", nullptr, nullptr);
    std::set<std::uint32_t> colours;
    const int channels = gdk_pixbuf_get_n_channels(pixels);
    // Rows can be padded past width times channels, so each row is reached through the rowstride,
    // and channels (3, or 4 with alpha) steps from pixel to pixel.
    const int stride = gdk_pixbuf_get_rowstride(pixels);
    const guchar* data = gdk_pixbuf_read_pixels(pixels);
    for (int y = 0; y < gdk_pixbuf_get_height(pixels); ++y) {
      for (int x = 0; x < gdk_pixbuf_get_width(pixels); ++x) {
        const guchar* p = data + y * stride + x * channels;
        // Red, green and blue pack into one 24-bit key and alpha is ignored; the marker colour
        // rgb(18, 171, 52) packs to 0x12AB34.
        colours.insert(std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]);
      }
    }
    g_object_unref(pixels);
    return static_cast<int>(colours.size());
  }

  // Whether the middle of the window, as the X server holds it, has the
  // marker colour rgb(18, 171, 52).
  bool shows_marker() const {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(window_->gtk_window()));
    // A single pixel at (640, 400), the middle of the 1280 by 800 area the screenshot test grabs.
    GdkPixbuf* pixel = window ? gdk_pixbuf_get_from_window(window, 640, 400, 1, 1) : nullptr;
    if (!pixel) return false;
    const guchar* rgb = gdk_pixbuf_read_pixels(pixel);
    // The match must be exact; the marker div covers the viewport at the top z-index, so only an
    // unpainted frame or a blended colour would miss.
    const bool marker = rgb[0] == 18 && rgb[1] == 171 && rgb[2] == 52;
    g_object_unref(pixel);
    return marker;
  }

  // Runs the body of an async JS function in the page and answers the JSON
  // text of what it returns (waiting timeout_ms for it at most).
  std::string run_js(const std::string& body, int timeout_ms = 15000) {
    // An empty answer means the script did not finish in time; the expectation records that, and
    // the empty text then makes json::parse in the caller throw.
    std::string answer = test::run_page_script(window_->web_view(), body, timeout_ms);
    EXPECT_FALSE(answer.empty()) << "script never finished: " << body;
    return answer;
  }

  // What the page's invoke settles with: {"ok": value} or {"err": reason, "type": typeof reason}.
  json page_invoke(const std::string& cmd, const std::string& args_js) {
    // The command name goes through json dump so it becomes a quoted JS string, while args_js is
    // pasted as JS source, such as "{name: 'Ana'}" or "undefined"; both outcomes settle as a
    // fulfilled object, so run_js always gets JSON back.
    return json::parse(run_js("return await window.__ORVELLINE__.invoke(" + json(cmd).dump() + ", " + args_js +
                              ").then(v => ({ok: v}), e => ({err: e, type: typeof e}));"));
  }

  // The dispatcher's own answer, in the form the page settles with.
  json expected(const std::string& cmd, app::Body body) {
    // The same command is run straight through the dispatcher; a failure is expected to reach the
    // page as a plain string, hence the "string" type beside the error.
    const app::Answer answer = test::call_body(*dispatcher_, cmd, std::move(body));
    if (answer.ok) return {{"ok", json::parse(answer.json)}};
    return {{"err", json::parse(answer.json)}, {"type", "string"}};
  }

  test::DesktopSession* session_ = nullptr;
  test::RecordingOpener opener_;
  app::ScriptedDialogs dialogs_;
  std::unique_ptr<app::Dispatcher> dispatcher_;
  std::unique_ptr<Window> window_;
  void open_gate() {
    // A promise may be fulfilled only once (a second set_value throws), and both probe_release and
    // TearDown open the gate.
    std::call_once(gate_opened_, [this] { gate_.set_value(); });
  }

  // The gate keeps probe_slow blocked until a probe or TearDown opens it; the counters below are
  // written from GTK callbacks on the main thread.
  std::promise<void> gate_;
  std::once_flag gate_opened_;
  app::Body last_body_;
  int loads_finished_ = 0;
  int pages_started_ = 0;
  int dialogs_shown_ = 0;
};

TEST_F(WindowTest, ShowsTheStoredPageAsASecureOriginUnderThePolicy) {
  EXPECT_STREQ(gtk_window_get_title(window_->gtk_window()), "Orvelline Engine (Modular Mode)");
  // The script waits up to 100 times 50 ms for the app to render into root, then fetches
  // index.html by a relative URL to read the headers the app scheme sends, plus a file that is not
  // there.
  const json page = json::parse(run_js(R"JS(
    for (let i = 0; i < 100 && !document.getElementById('root')?.childElementCount; i++) {
      await new Promise((r) => setTimeout(r, 50));
    }
    const response = await fetch('index.html');
    return {
      title: document.title,
      rendered: document.getElementById('root').childElementCount > 0,
      origin: location.origin,
      secure: window.isSecureContext,
      status: response.status,
      type: response.headers.get('content-type'),
      csp: response.headers.get('content-security-policy'),
      missing: (await fetch('no-such-file.js')).status,
    };
  )JS"));
  EXPECT_EQ(page["title"], "Orvelline Modular");
  EXPECT_EQ(page["rendered"], true);
  EXPECT_EQ(page["origin"], "orvelline://localhost");
  EXPECT_EQ(page["secure"], true);
  EXPECT_EQ(page["status"], 200);
  EXPECT_EQ(page["type"], "text/html; charset=utf-8");
  // The policy must arrive as a response header equal to kContentSecurityPolicy, not only as
  // markup in the page.
  EXPECT_EQ(page["csp"], kContentSecurityPolicy);
  EXPECT_EQ(page["missing"], 404);

  // The web view's storage (the page's error log among it) is this account's
  // alone, though WebKit would make its folders readable by all.
  for (const char* folder : {"webview", "webview/data", "webview/cache"}) {
    // Masking leaves the permission bits, and comparing with owner_all (0700) fails on any group
    // or other bit.
    EXPECT_EQ(std::filesystem::status(session_->sandbox.root() / folder).permissions() &
                  std::filesystem::perms::mask,
              std::filesystem::perms::owner_all)
        << folder;
  }

  // The sign-in page as the window shows it, kept beside the build.
  test::spin_until([] { return false; }, 500);  // let the last frame reach the screen
  const std::filesystem::path shot = std::filesystem::path(ORV_BINARY_DIR) / "artifacts" / "sign-in.png";
  std::filesystem::create_directories(shot.parent_path());
  // The whole 1280 by 800 area is grabbed from the window's top-left corner.
  GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gtk_widget_get_window(GTK_WIDGET(window_->gtk_window())), 0, 0,
                                                 1280, 800);
  ASSERT_NE(pixels, nullptr);
  EXPECT_TRUE(gdk_pixbuf_save(pixels, shot.c_str(), "png", nullptr, nullptr));
  g_object_unref(pixels);
}

// The PDF writer's library is a module of its own among the stored files,
// imported on first use by a URL relative to the page.
TEST_F(WindowTest, ImportsThePdfWriterModuleAndWritesAPdf) {
  // The module is imported by a URL built from the page's base URI, so it is fetched through the
  // app scheme under the policy.
  const json pdf = json::parse(run_js(R"JS(
    const { PDFDocument } = await import(new URL('assets/pdfkit.mjs', document.baseURI).href);
    const doc = new PDFDocument({ size: 'A4', margin: 56 });
    const chunks = [];
    doc.on('data', (chunk) => chunks.push(chunk));
    const ended = new Promise((resolve) => doc.on('end', resolve));
    doc.font('Helvetica-Bold').fontSize(64).fillColor([180, 30, 30], 0.08).text('DRAFT');
    doc.font('Helvetica-Oblique').text('Directors’ Report — page 1');
    doc.end();
    await ended;
    const bytes = new Uint8Array(await new Blob(chunks, { type: 'application/pdf' }).arrayBuffer());
    return { head: new TextDecoder().decode(bytes.slice(0, 5)), size: bytes.length };
  )JS"));
  EXPECT_EQ(pdf["head"], "%PDF-") << pdf.dump();
  // value("size", 0) gives 0 when the key is absent, so a failed script fails this check instead
  // of throwing.
  EXPECT_GT(pdf.value("size", 0), 500) << pdf.dump();
}

TEST_F(WindowTest, ThePolicyStopsScriptsThatMarkupOrTextWouldRun) {
  // Three injection routes are tried: an inline onerror attribute, an inline script element and
  // eval; each must be blocked with a violation report, and the loop waits up to 40 times 25 ms
  // for three reports.
  const json outcome = json::parse(run_js(R"JS(
    const violations = [];
    const record = (e) => violations.push(e.violatedDirective);
    document.addEventListener('securitypolicyviolation', record);
    const holder = document.createElement('div');
    holder.innerHTML = '<img src="no-such-image.png" onerror="window.__injected = 1">';
    document.body.appendChild(holder);
    const script = document.createElement('script');
    script.textContent = 'window.__injected = 2;';
    document.body.appendChild(script);
    let evalRan = true;
    try {
      eval('window.__injected = 3');
    } catch {
      evalRan = false;
    }
    for (let i = 0; i < 40 && violations.length < 3; i++) await new Promise((r) => setTimeout(r, 25));
    holder.remove();
    script.remove();
    document.removeEventListener('securitypolicyviolation', record);
    return {injected: window.__injected ?? null, evalRan, violations};
  )JS"));
  // The script maps an unset window.__injected to null, so null means no injected code ran.
  EXPECT_EQ(outcome["injected"], nullptr);
  EXPECT_EQ(outcome["evalRan"], false);
  ASSERT_EQ(outcome["violations"].size(), 3u) << outcome.dump();
  for (const auto& directive : outcome["violations"]) {
    // starts_with lets script-src and its more specific forms such as script-src-attr or
    // script-src-elem all count.
    EXPECT_TRUE(directive.get<std::string>().starts_with("script-src")) << directive;
  }
}

// Helpers for scripts that use the page as a person would: wait until
// something shows (true once found), find a button by its text, and type into
// a named input (React reads the input events).
constexpr const char* kPersonHelpers = R"JS(
    const until = async (found, seconds = 5) => {
      for (let i = 0; i < seconds * 40 && !found(); i++) await new Promise((r) => setTimeout(r, 25));
      return Boolean(found());
    };
    const button = (name) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === name);
    const type = (name, text) => {
      const input = document.querySelector(`input[name="${name}"]`);
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, text);
      input.dispatchEvent(new Event('input', {bubbles: true}));
    };
)JS";

TEST_F(WindowTest, SigningInThroughThePageWorksUnderThePolicy) {
  // The sandbox gives this test its own database, so the user created next exists only for it.
  test::DataSandbox data;  // a database of this test's own
  ASSERT_TRUE(auth::create_user({.username = "clerk",
                                 .password = "Clerk-pass-1",
                                 .displayName = "Window Clerk",
                                 .email = std::nullopt,
                                 .role = "auditor",
                                 .firmId = std::nullopt}));
  // The person helpers are prepended, so the script can use until, button and type; the whole
  // sign-in and sign-out goes through the page's own form.
  const json outcome = json::parse(run_js(std::string(kPersonHelpers) + R"JS(
    const violations = [];
    document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
    await until(() => button('Sign in'));
    type('username', 'clerk');
    type('password', 'Clerk-pass-1');
    button('Sign in').click();
    const signedIn = await until(() => button('Log out'));
    const heading = document.querySelector('h1')?.textContent ?? null;
    button('Log out')?.click();
    await until(() => button('Sign in'));
    return {signedIn: Boolean(signedIn), heading, violations};
  )JS"));
  // Sign-in counts as done once the Log out button shows.
  EXPECT_EQ(outcome["signedIn"], true) << outcome.dump();
  EXPECT_EQ(outcome["heading"], "Auditor dashboard");
  // Sign-in must go through without any policy violation.
  EXPECT_EQ(outcome["violations"], json::array());
}

TEST_F(WindowTest, BridgeCarriesCommandsBothWays) {
  // A result, an error (exactly the text, as a string), a plugin command the
  // page is not granted, and raw bytes as the whole payload.
  EXPECT_EQ(page_invoke("greet", "{name: 'Ana'}"), expected("greet", json{{"name", "Ana"}}));
  // An unknown command must fail in the page exactly as it fails in the dispatcher.
  EXPECT_EQ(page_invoke("no_such_command", "{}"), expected("no_such_command", json::object()));
  const json refused = page_invoke("plugin:dialog|message", "{message: 'hi'}");
  // The refusal is compared with a literal text, not with the dispatcher's answer.
  EXPECT_EQ(refused, (json{{"err", "Command plugin:dialog|message not allowed by ACL"}, {"type", "string"}}));
  // A Uint8Array reaches the back end as RawBytes, not as JSON.
  EXPECT_EQ(page_invoke("greet", "new Uint8Array([1, 2, 3])"), expected("greet", app::RawBytes{"\x01\x02\x03"}));
  // undefined arguments arrive as an empty JSON object.
  EXPECT_EQ(page_invoke("greet", "undefined"), expected("greet", json::object()));
}

TEST_F(WindowTest, RawBytesArriveExactly) {
  std::string every_byte;
  // every_byte holds the values 0 to 255 in order, as each view below does.
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  // The second view starts one byte into a 258-byte buffer: a[i] = i - 1 wraps, so elements 1 to
  // 256 hold 0 to 255, and the bridge must honour the view's offset and length rather than sending
  // the whole buffer; the third passes the ArrayBuffer itself.
  const std::string views[] = {
      "(() => { const a = new Uint8Array(256); a.forEach((_, i) => { a[i] = i; }); return a; })()",
      "(() => { const a = new Uint8Array(258); a.forEach((_, i) => { a[i] = i - 1; }); return a.subarray(1, 257); })()",
      "(() => { const a = new Uint8Array(256); a.forEach((_, i) => { a[i] = i; }); return a.buffer; })()",
  };
  for (const auto& view : views) {
    SCOPED_TRACE(view);
    // Resetting to a JSON object means a call that never reached the hook leaves no RawBytes, and
    // get_if then returns null.
    last_body_ = json::object();
    page_invoke("take_bytes", view);
    const auto* raw = std::get_if<app::RawBytes>(&last_body_);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->bytes, every_byte);
  }
  // A large payload (a PDF of a few megabytes) too.
  last_body_ = json::object();
  // 3 × 1024 × 1024 = 3,145,728 bytes, each 0xA5.
  page_invoke("take_bytes", "new Uint8Array(3 * 1024 * 1024).fill(0xA5)");
  const auto* raw = std::get_if<app::RawBytes>(&last_body_);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->bytes, std::string(3 * 1024 * 1024, '\xA5'));
}

TEST_F(WindowTest, AnswersFromOtherThreadsReachThePage) {
  // Two calls in flight at once must each settle with their own answer, and an error from another
  // thread must still reject the right promise.
  const json both = json::parse(run_js(R"JS(
    const invoke = window.__ORVELLINE__.invoke;
    const [a, b] = await Promise.all([invoke('greet', {name: 'A'}), invoke('greet', {name: 'B'})]);
    const failed = await invoke('greet', {}).catch((e) => e);
    return {a, b, failed};
  )JS"));
  EXPECT_EQ(both["a"], expected("greet", json{{"name", "A"}})["ok"]);
  EXPECT_EQ(both["b"], expected("greet", json{{"name", "B"}})["ok"]);
  EXPECT_EQ(both["failed"], expected("greet", json::object())["err"]);
}

// probe_slow holds the command thread until the gate opens; probe_quick and probe_painted are
// async, so they can answer while it waits.
TEST_F(WindowTest, ASlowCommandLeavesTheWindowPaintingAndAnswering) {
  // The slow synchronous command holds the command thread; the page still
  // gets an asynchronous answer, paints a change that reaches the screen,
  // and sees its synchronous answers in the order it asked.
  const json outcome = json::parse(run_js(R"JS(
    const invoke = window.__ORVELLINE__.invoke;
    const order = [];
    const track = (name, call) => call.then((v) => { order.push(name); return v; },
                                            (e) => { order.push(name); return {error: e}; });
    const slow = track('slow', invoke('probe_slow', {}));
    const after = track('after', invoke('greet', {name: 'after'}));
    const quick = await track('quick', invoke('probe_quick', {}));
    const marker = document.createElement('div');
    marker.style.cssText = 'position:fixed;inset:0;z-index:2147483647;background:rgb(18,171,52)';
    document.body.appendChild(marker);
    const painted = await track('painted', invoke('probe_painted', {}));
    marker.remove();
    await invoke('probe_release', {});
    return {quick, painted, slow: JSON.parse(await slow), after: await after, order};
  )JS"));
  EXPECT_EQ(outcome["quick"], "quick");
  EXPECT_EQ(outcome["painted"], true);
  // The slow command ran off the window's thread and saw the gate opened by probe_release, not the
  // 10-second timeout.
  EXPECT_EQ(outcome["slow"], (json{{"onWindowThread", false}, {"gateOpened", true}}));
  EXPECT_EQ(outcome["after"], expected("greet", json{{"name", "after"}})["ok"]);
  // quick and painted settle while slow still holds the gate; after the release, slow answers
  // before after, so synchronous answers keep the order they were asked in.
  EXPECT_EQ(outcome["order"], (json{"quick", "painted", "slow", "after"}));
}

TEST_F(WindowTest, ArgumentsOverTheCapAreRefusedUnread) {
  // JSON arguments one character over the cap: refused with the text before
  // the back end sees them (raw bytes are measured the same way).
  last_body_ = json("untouched");
  const std::string cap = std::to_string(app::kMaxBodyBytes);
  // The JSON text {"name":"…"} adds 11 characters to the repeated x's, so cap − 10 of them give
  // cap + 1 characters, one over the cap; 120 seconds allows for building and sending text that
  // large.
  const json outcome = json::parse(run_js(R"JS(
    const invoke = window.__ORVELLINE__.invoke;
    return await invoke('greet', {name: 'x'.repeat()JS" + cap + R"JS( - 10)}).then(() => 'answered', (e) => e);
  )JS", 120000));
  EXPECT_EQ(outcome, app::kBodyTooLarge);
  // last_body_ still holding "untouched" shows the invoke hook never received the call.
  const auto* untouched = std::get_if<json>(&last_body_);
  ASSERT_NE(untouched, nullptr);
  EXPECT_EQ(*untouched, "untouched");
}

TEST_F(WindowTest, CallsWithoutThisPagesTokenAreRefused) {
  // Posting straight to the message handler skips the page's invoke: first with a token of 64
  // zeros, then with no token at all.
  const json stale = json::parse(run_js(R"JS(
    const post = (m) => window.webkit.messageHandlers.orvelline.postMessage(m)
        .then(() => 'answered', (e) => e.message);
    return {
      wrong: await post({token: '0'.repeat(64), cmd: 'greet', json: '{"name":"x"}'}),
      none: await post({cmd: 'greet', json: '{"name":"x"}'}),
    };
  )JS"));
  // The rejection message carries the error as JSON text, quotes included, so the expectation is
  // the dumped string.
  const std::string refusal = json(std::string(kStalePageError)).dump();
  EXPECT_EQ(stale["wrong"], refusal);
  EXPECT_EQ(stale["none"], refusal);
}

TEST_F(WindowTest, ReloadSignsOutAndGivesTheNewPageAWorkingBridge) {
  // SetUp's load already counted one page start.
  EXPECT_EQ(pages_started_, 1);
  webkit_web_view_reload(window_->web_view());
  // The reload is done once the second load finishes, and the page-start hook must have run again.
  ASSERT_TRUE(test::spin_until([this] { return loads_finished_ == 2; }));
  EXPECT_EQ(pages_started_, 2);
  // The new page's bridge must carry commands like the first one.
  EXPECT_EQ(page_invoke("greet", "{name: 'again'}"), expected("greet", json{{"name", "again"}}));
}

// One link click: event is a JS object literal merged into the MouseEvent init, and opened says
// whether the opener should get href and the click be cancelled.
struct LinkCase {
  const char* name;
  const char* href;
  const char* target;
  const char* event;  // MouseEvent init
  bool opened;
};

TEST_F(WindowTest, OutsideLinksGoToTheDesktopOnlyWhenTheyOpenElsewhere) {
  // Only a left click without alt or meta opens a link on the desktop, and only when it has a
  // _blank target or ctrl or shift held; the file address is refused even with both.
  const LinkCase cases[] = {
      {"blank https", "https://example.org/a", "_blank", "{button: 0}", true},
      {"ctrl http", "http://example.org/b", "", "{button: 0, ctrlKey: true}", true},
      {"shift mailto", "mailto:office@example.org", "", "{button: 0, shiftKey: true}", true},
      {"blank tel", "tel:+60312345678", "_blank", "{button: 0}", true},
      {"middle button", "https://example.org/c", "_blank", "{button: 1}", false},
      {"alt held", "https://example.org/d", "_blank", "{button: 0, altKey: true}", false},
      {"meta held", "https://example.org/e", "_blank", "{button: 0, metaKey: true}", false},
      {"same window", "https://example.org/f", "", "{button: 0}", false},
      {"file address", "file:///etc/hosts", "_blank", "{button: 0, ctrlKey: true}", false},
  };
  // The opener serves only a signed-in user.
  ASSERT_TRUE(auth::create_user({.username = "linker",
                                 .password = "Linker-pass-1",
                                 .displayName = "Window Linker",
                                 .email = std::nullopt,
                                 .role = "secretary",
                                 .firmId = std::nullopt}));
  // The test signs in through the dispatcher directly, since opening a link needs a signed-in
  // user.
  ASSERT_TRUE(test::call(*dispatcher_, "auth_login", R"({"username":"linker","password":"Linker-pass-1"})").ok);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // before holds the number of URLs already recorded, so each case checks for exactly one new
    // URL or none.
    const auto before = opener_.urls().size();
    // The click is dispatched on a span inside the link, so the handler must find the enclosing
    // anchor from a nested target.
    const json outcome = json::parse(run_js(std::string(R"JS(
      const link = document.createElement('a');
      link.href = )JS") + json(c.href).dump() + ";\n link.target = " + json(c.target).dump() + R"JS(;
      const label = document.createElement('span');
      link.appendChild(label);
      document.body.appendChild(link);
      const event = new MouseEvent('click', Object.assign({bubbles: true, cancelable: true}, )JS" +
                                                    c.event + R"JS());
      label.dispatchEvent(event);
      link.remove();
      await new Promise((r) => setTimeout(r, 100));
      return {cancelled: event.defaultPrevented, href: location.href};
    )JS"));
    // A link handed to the opener must have its click cancelled; one that is not is left to the
    // web view.
    EXPECT_EQ(outcome["cancelled"], c.opened);
    // In every case the page stays on index.html, so the web view let no link navigate it.
    EXPECT_EQ(outcome["href"], "orvelline://localhost/index.html");
    const auto urls = opener_.urls();
    if (c.opened) {
      ASSERT_EQ(urls.size(), before + 1);
      EXPECT_EQ(urls.back(), c.href);
    } else {
      EXPECT_EQ(urls.size(), before);
    }
  }
}

TEST_F(WindowTest, ALinkThePageAlreadyHandledIsLeftAlone) {
  // The page's own click listener calls preventDefault before the event bubbles further, so the
  // window must treat the link as already handled.
  const json outcome = json::parse(run_js(R"JS(
    const link = document.createElement('a');
    link.href = 'https://example.org/handled';
    link.target = '_blank';
    link.addEventListener('click', (e) => e.preventDefault());
    document.body.appendChild(link);
    link.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true, button: 0}));
    link.remove();
    await new Promise((r) => setTimeout(r, 100));
    return true;
  )JS"));
  EXPECT_EQ(outcome, true);
  // No URL reached the opener for a click the page had cancelled.
  EXPECT_TRUE(opener_.urls().empty());
}

TEST_F(WindowTest, AlertAndConfirmShowNothing) {
  // alert and confirm must return at once; what they do instead shows up as two unhandled
  // rejections, waited for up to 100 times 50 ms.
  const json outcome = json::parse(run_js(R"JS(
    const rejections = [];
    window.addEventListener('unhandledrejection', (e) => rejections.push(e.reason));
    const alerted = window.alert('Saved');
    const confirmed = window.confirm('Delete everything?');
    for (let i = 0; i < 100 && rejections.length < 2; i++) await new Promise((r) => setTimeout(r, 50));
    return {alerted: alerted === undefined, confirmed, rejections};
  )JS"));
  EXPECT_EQ(outcome["alerted"], true);
  EXPECT_EQ(outcome["confirmed"], false);
  // The replaced alert and confirm go through the bridge as dialog plugin commands, which the
  // access list refuses with these texts.
  EXPECT_EQ(outcome["rejections"], (json{"Command plugin:dialog|message not allowed by ACL",
                                          "Command plugin:dialog|confirm not allowed by ACL"}));
  // The script-dialog handler never fired, so WebKit was never asked for a dialog.
  EXPECT_EQ(dialogs_shown_, 0);
}

TEST_F(WindowTest, ThePageCannotLeaveItsOriginOrOpenWindows) {
  // Both a pop-up and a top-level navigation to another origin are tried in one script, with 300
  // ms for any navigation to begin.
  const json outcome = json::parse(run_js(R"JS(
    const opened = window.open('https://example.org/popup');
    location.href = 'https://example.org/elsewhere';
    await new Promise((r) => setTimeout(r, 300));
    return {opened, href: location.href, bridge: typeof window.__ORVELLINE__};
  )JS"));
  EXPECT_EQ(outcome["opened"], nullptr);
  EXPECT_EQ(outcome["href"], "orvelline://localhost/index.html");
  EXPECT_EQ(outcome["bridge"], "object");
  // Still one finished load, so the refused navigation never loaded a page.
  EXPECT_EQ(loads_finished_, 1);
}

TEST_F(WindowTest, TheWorkingAreaReadsASpreadsheetAndAPdfInWorkersFromTheAppScheme) {
  // An accountant signs in through the page; the files are then read by the
  // page's own spreadsheet worker and by pdf.js with its worker, all served
  // by the app scheme under the page's policy.
  test::DataSandbox data;  // a database of this test's own
  // The accountant role is used so that the page offers the Working area button.
  ASSERT_TRUE(auth::create_user({.username = "bookkeeper",
                                 .password = "Bookkeeper-pass-1",
                                 .displayName = "Window Bookkeeper",
                                 .email = std::nullopt,
                                 .role = "accountant",
                                 .firmId = std::nullopt}));
  // Worker is replaced by a subclass that records each worker's URL, its type and whether it
  // raised an error, so the test can see that both readers started as workers from the app's
  // origin.
  const json outcome = json::parse(run_js(std::string(kPersonHelpers) + R"JS(
    const violations = [];
    document.addEventListener('securitypolicyviolation', (e) => violations.push(`${e.violatedDirective} ${e.blockedURI}`));
    const workers = [];
    const NativeWorker = window.Worker;
    window.Worker = class extends NativeWorker {
      constructor(url, options) {
        super(url, options);
        const made = {url: String(url), type: options?.type ?? 'classic', failed: false};
        workers.push(made);
        this.addEventListener('error', () => { made.failed = true; });
      }
    };
    const shows = (text) => document.body.innerText.includes(text);

    await until(() => button('Sign in'));
    type('username', 'bookkeeper');
    type('password', 'Bookkeeper-pass-1');
    button('Sign in').click();
    if (!await until(() => button('Working area'), 30)) return {step: 'sign-in', page: document.body.innerText};
    button('Working area').click();
    if (!await until(() => document.querySelector('input[type=file]'), 30)) return {step: 'step 1', page: document.body.innerText};

    // A one-page PDF with a text layer, in Helvetica.
    const text = 'BT /F1 10 Tf 40 800 Td 14 TL (ABC TRADING SDN BHD) Tj T* (12/01/2026 INV-9 Office rent RM1,500.00) Tj ET';
    const objects = [
      '<< /Type /Catalog /Pages 2 0 R >>',
      '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
      '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>',
      '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
      `<< /Length ${text.length} >>\nstream\n${text}\nendstream`,
    ];
    let pdf = '%PDF-1.4\n';
    const offsets = objects.map((body, i) => {
      const at = pdf.length;
      pdf += `${i + 1} 0 obj\n${body}\nendobj\n`;
      return at;
    });
    const xref = pdf.length;
    pdf += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
    pdf += offsets.map((at) => `${String(at).padStart(10, '0')} 00000 n \n`).join('');
    pdf += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;

    const files = new DataTransfer();
    files.items.add(new File(['Invoice No,Amount,Date\nINV-1,10.00,05/06/2026\nINV-2,5,13/01/2026\n'], 'ledger.csv'));
    files.items.add(new File([new TextEncoder().encode(pdf)], 'ledger.pdf', {type: 'application/pdf'}));
    const input = document.querySelector('input[type=file]');
    input.files = files.files;
    input.dispatchEvent(new Event('change', {bubbles: true}));
    if (!await until(() => shows('2 files') && !shows('parsing…'), 60)) return {step: 'reading', page: document.body.innerText};

    const entries = [...document.querySelectorAll('section[aria-label="Files read"] > ul > li')].map((li) => li.innerText);
    const ready = shows('3 rows ready');
    // Signed out again, so no call of this page is still under way when the
    // window closes.
    button('Log out').click();
    await until(() => button('Sign in'));
    return {
      entries,
      ready,
      workers: workers.map(({url, type, failed}) => ({file: url.split('/').pop().replace(/-[\w-]+\.js$/, '.js'), type, failed})),
      origins: [...new Set(workers.map(({url}) => new URL(url).origin))],
      violations,
    };
  )JS"));
  // A script that stopped early returns a step and the page text instead of entries, and printing
  // the outcome shows where it stopped.
  ASSERT_TRUE(outcome.contains("entries")) << outcome;
  ASSERT_EQ(outcome["entries"].size(), 2u) << outcome;
  // The CSV holds two data rows under its header and the PDF's text layer gives one, which makes
  // the three rows ready checked next.
  EXPECT_NE(outcome["entries"][0].get<std::string>().find("2 rows parsed"), std::string::npos) << outcome;
  EXPECT_NE(outcome["entries"][1].get<std::string>().find("1 rows parsed"), std::string::npos) << outcome;
  EXPECT_EQ(outcome["ready"], true) << outcome;
  // The regular expression strips the hashed suffix before .js, so sheetWorker-<hash>.js compares
  // as sheetWorker.js; pdf.js's worker must be a module worker and the sheet worker a classic one.
  EXPECT_EQ(outcome["workers"], (json{{{"file", "sheetWorker.js"}, {"type", "classic"}, {"failed", false}},
                                      {{"file", "pdf.worker.mjs"}, {"type", "module"}, {"failed", false}}}))
      << outcome;
  EXPECT_EQ(outcome["origins"], json{"orvelline://localhost"});
  EXPECT_EQ(outcome["violations"], json::array());
}

TEST_F(WindowTest, TheSmeAssessmentShowsInItsPreview) {
  // The page reaches step 5 as a person does, assesses a company on the real
  // back end and renders the assessment: the preview must show a page, not an
  // empty box. The view's own PDF viewer lays its page out with inline styles
  // that the policy refuses in the frame too, so the pages are drawn by pdf.js
  // on canvases here.
  test::DataSandbox data;  // a database and evaluation log of this test's own
  // The accountant role gives access to the working area and its triage step.
  ASSERT_TRUE(auth::create_user({.username = "assessor",
                                 .password = "Assessor-pass-1",
                                 .displayName = "Window Assessor",
                                 .email = std::nullopt,
                                 .role = "accountant",
                                 .firmId = std::nullopt}));
  // 90 seconds are allowed because the script signs in, fills the profile, runs the assessment and
  // renders the PDF before measuring.
  const json shown = json::parse(run_js(std::string(kPersonHelpers) + R"JS(
    const violations = [];
    document.addEventListener('securitypolicyviolation', (e) => violations.push(`${e.violatedDirective} ${e.blockedURI}`));
    const shows = (text) => document.body.innerText.includes(text);
    const stepButton = (label) => [...document.querySelectorAll('nav button')].find((b) => b.textContent.includes(label));
    const field = (label, nth = 0) => {
      const labels = [...document.querySelectorAll('label')].filter((l) => l.textContent.trim().startsWith(label));
      const found = labels[nth];
      return found && (found.htmlFor ? document.getElementById(found.htmlFor) : found.querySelector('input, select'));
    };
    const fill = (input, text) => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, text);
      input.dispatchEvent(new Event('input', {bubbles: true}));
    };

    await until(() => button('Sign in'));
    type('username', 'assessor');
    type('password', 'Assessor-pass-1');
    button('Sign in').click();
    if (!await until(() => button('Working area'), 30)) return {step: 'sign-in', page: document.body.innerText};
    button('Working area').click();
    if (!await until(() => document.querySelector('input[type=file]'), 30)) return {step: 'step 1', page: document.body.innerText};
    const files = new DataTransfer();
    files.items.add(new File(['Invoice No,Amount,Date\nINV-1,10.00,05/06/2025\n'], 'ledger.csv'));
    const input = document.querySelector('input[type=file]');
    input.files = files.files;
    input.dispatchEvent(new Event('change', {bubbles: true}));
    if (!await until(() => button('Continue →') && !button('Continue →').disabled, 30)) return {step: 'reading', page: document.body.innerText};
    button('Continue →').click();
    if (!await until(() => field('Company name'))) return {step: 'step 2', page: document.body.innerText};
    fill(field('Company name'), 'Cahaya Sdn Bhd');
    fill(field('Financial year end'), '31/12/2025');
    if (!await until(() => button('Check compliance →') && !button('Check compliance →').disabled)) return {step: 'profile', page: document.body.innerText};
    button('Check compliance →').click();
    if (!await until(() => stepButton('5 · SME triage')?.getAttribute('aria-disabled') !== 'true', 30)) return {step: 'step 3', page: document.body.innerText};
    stepButton('5 · SME triage').click();
    if (!await until(() => shows('Step 5 · SME audit-exemption triage'))) return {step: 'step 5', page: document.body.innerText};

    field('New company (no prior year)').click();
    fill(field('Revenue'), '1,500,399.00');
    fill(field('Total assets'), '2,332,012.55');
    fill(field('Profit before tax'), '75,146.55');
    button('Run SSM exemption assessment').click();
    if (!await until(() => button('Render assessment PDF'), 30)) return {step: 'assessing', page: document.body.innerText};
    button('Render assessment PDF').click();
    const title = 'SME audit-exemption assessment';
    const preview = () => document.querySelector(`iframe[title="${title}"], canvas[aria-label="${title}, page 1"]`);
    if (!await until(preview, 30)) return {step: 'rendering', page: document.body.innerText};
    const shownAs = preview().tagName.toLowerCase();
    // pdf.js draws the page after adding its canvas: wait until its text shows.
    const drawn = () => {
      const canvas = preview();
      if (canvas.tagName !== 'CANVAS' || canvas.width === 0) return true;
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, Math.min(canvas.height, 400)).data;
      const colours = new Set();
      for (let i = 0; i < data.length && colours.size <= 32; i += 4) colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
      return colours.size > 32;
    };
    await until(drawn, 30);
    preview().scrollIntoView({block: 'start'});

    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const box = preview().getBoundingClientRect();
    const x = Math.max(0, Math.round(box.left)), y = Math.max(0, Math.round(box.top));
    return {
      shownAs,
      rect: {x, y, width: Math.min(Math.round(box.width), innerWidth - x), height: Math.min(Math.round(box.height), innerHeight - y, 400)},
      violations,
    };
  )JS", 90000));
  ASSERT_TRUE(shown.contains("rect")) << shown;
  // A canvas means the page was drawn by pdf.js, not shown in the view's own PDF frame.
  EXPECT_EQ(shown["shownAs"], "canvas") << shown;
  EXPECT_EQ(shown["violations"], json::array()) << shown;
  // The rectangle is clipped to the viewport and to 400 pixels high, so more than 200 each way
  // shows a sizable part of the preview on screen.
  ASSERT_GT(shown["rect"]["width"].get<int>(), 200) << shown;
  ASSERT_GT(shown["rect"]["height"].get<int>(), 200) << shown;
  // A drawn page: white paper, dark text and its anti-aliased edges, a red
  // band; an empty box would be one or two colours.
  const int colours = distinct_colours(shown["rect"], "window-sme-preview.png");
  // More than 16 colours rules out an empty or flat box, which would show one or two.
  EXPECT_GT(colours, 16) << shown << " colours: " << colours;

  // Signed out again, so no call of this page is still under way when the
  // window closes.
  run_js(std::string(kPersonHelpers) + R"JS(
    button('Log out').click();
    await until(() => button('Sign in'));
    return true;
  )JS");
}

TEST_F(WindowTest, ExportingTheWebBuildOpensTheExportedFolder) {
  // An auditor exports from the working area's sidebar: the folder dialog is
  // scripted and the desktop opener records what it is asked to open.
  namespace fs = std::filesystem;
  test::DataSandbox data;  // a database and a resource folder of this test's own
  // A resource folder holding a small web_export with an index.html and an empty assets folder
  // stands in for the packaged build the export copies.
  const fs::path resources = data.root() / "resources";
  fs::create_directories(resources / "web_export" / "assets");
  std::ofstream(resources / "web_export" / "index.html") << "<!doctype html><title>exported</title>\n";
  // The environment variable points the export at this sandbox's resources, through the sandbox's
  // environment handle.
  data.env().set("ORVELLINE_RESOURCE_DIR", resources.string());
  const fs::path chosen = data.root() / "chosen folder";
  fs::create_directories(chosen);
  // The scripted dialog answers the folder request with chosen, so the export lands there without
  // a real dialog.
  dialogs_.answer(chosen);
  ASSERT_TRUE(auth::create_user({.username = "exporter",
                                 .password = "Exporter-pass-1",
                                 .displayName = "Window Exporter",
                                 .email = std::nullopt,
                                 .role = "auditor",
                                 .firmId = std::nullopt}));
  // The script waits first for the Exported text and then for the button to be enabled again,
  // because the button comes back only after the folder has been opened.
  const json outcome = json::parse(run_js(std::string(kPersonHelpers) + R"JS(
    await until(() => button('Sign in'));
    type('username', 'exporter');
    type('password', 'Exporter-pass-1');
    button('Sign in').click();
    if (!await until(() => button('Working area'), 30)) return {step: 'sign-in', page: document.body.innerText};
    button('Working area').click();
    const exportButton = () => button('Export web build (index.html)');
    if (!await until(exportButton, 30)) return {step: 'sidebar', page: document.body.innerText};
    exportButton().click();
    // Done once the button is back and enabled, after the folder was opened.
    await until(() => document.body.innerText.includes('Exported: '), 30);
    await until(() => exportButton() && !exportButton().disabled, 30);
    const block = document.querySelector('section[aria-labelledby="web-deploy-heading"]');
    const shown = block.querySelector('[data-testid="web-deploy-path"]')?.textContent ?? null;
    const alerts = [...block.querySelectorAll('[role="alert"]')].map((a) => a.textContent);
    button('Log out').click();
    await until(() => button('Sign in'));
    return {shown, alerts};
  )JS"));
  const fs::path exported = chosen / "web_export";
  // The path the page shows must be the web_export folder inside the chosen folder.
  EXPECT_EQ(outcome["shown"], "Exported: " + exported.string()) << outcome;
  EXPECT_EQ(outcome["alerts"], json::array()) << outcome;
  EXPECT_TRUE(fs::is_regular_file(exported / "index.html"));
  EXPECT_TRUE(fs::is_directory(exported / "assets"));
  // Exactly one folder dialog was asked for, with the title checked next.
  ASSERT_EQ(dialogs_.requests().size(), 1u);
  EXPECT_EQ(dialogs_.requests()[0].title, "Choose a folder to export the web build (index.html)");
  // The opener received the exported folder once, in its weakly canonical form.
  EXPECT_EQ(opener_.opened(), std::vector<fs::path>{fs::weakly_canonical(exported)});
}

}  // namespace
}  // namespace orv::shell
