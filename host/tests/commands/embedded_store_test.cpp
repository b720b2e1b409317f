/*
 * Checks the files built into the program: lookup by absolute path, media types taken from the
 * extension, the check that a blob matches its entry table, and the text of the content security
 * policy. The bundled store is reached through a static accessor, so these tests read it without
 * building anything.
 */
#include "assets/embedded_store.h"

#include <gtest/gtest.h>

#include "assets/content_security_policy.h"
#include "assets/media_type.h"

namespace quaivex {
namespace {

TEST(EmbeddedStore, HoldsTheBuiltEntryDocumentAndIcon) {
  const EmbeddedStore& store = EmbeddedStore::bundled();
  const auto index = store.find("/index.html");
  ASSERT_TRUE(index.has_value());
  EXPECT_EQ(index->media_type, "text/html; charset=utf-8");
  EXPECT_TRUE(is_html_media_type(index->media_type));
  // `bytes` is dereferenced, so an entry refers to its content through a pointer-like member.
  EXPECT_NE(index->bytes->find("<div id=\"root\">"), std::string::npos);
  EXPECT_NE(index->bytes->find("Chargement de Quaivex..."), std::string::npos);
  EXPECT_NE(index->bytes->find("Quaivex — Application hors ligne KORVEL"), std::string::npos);

  const auto icon = store.find("/favicon.svg");
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->media_type, "image/svg+xml");
  EXPECT_FALSE(is_html_media_type(icon->media_type));
}

TEST(EmbeddedStore, AnswersNothingForMissingOrClimbingPaths) {
  const EmbeddedStore& store = EmbeddedStore::bundled();
  // A path without the leading slash, one with ".." segments, or an empty path finds nothing, even
  // when the climb would land on an existing entry.
  for (const char* path : {"/absent.js", "index.html", "/../index.html", "/assets/../index.html", ""}) {
    EXPECT_FALSE(store.find(path).has_value()) << path;
  }
}

TEST(EmbeddedStore, RejectsACorruptBlob) {
  // The entry's numeric fields do not agree with either of the short blobs below, so building a
  // store from them throws std::runtime_error instead of producing one.
  const EmbeddedEntry entries[] = {{"/a.txt", "text/plain", 0, 4, 10}};
  EXPECT_THROW(EmbeddedStore(entries, 1, std::string_view("\x01\x02\x03\x04", 4)), std::runtime_error);
  EXPECT_THROW(EmbeddedStore(entries, 1, std::string_view("\x01", 1)), std::runtime_error);
}

TEST(ContentSecurityPolicy, NamesEveryDirectiveTheWindowNeeds) {
  const std::string policy(kContentSecurityPolicy);
  for (const char* part :
       {"default-src 'self' 'unsafe-inline' 'unsafe-eval' data: blob:", "img-src 'self' data: blob:",
        "font-src 'self' data:", "connect-src 'self'", "https://korvel.com", "https://www.korvel.com",
        "ipc:", "http://127.0.0.1:*", "http://localhost:*"}) {
    // Each directive is looked up as a substring, so the policy may list them in any order.
    EXPECT_NE(policy.find(part), std::string::npos) << part;
  }
}

TEST(MediaType, FollowsTheExtensionTable) {
  struct Case {
    const char* path;
    const char* type;
  };
  // The extension is matched without regard to case (".JS", ".JPEG"). A name without a dot,
  // including "/js", falls back to the generic binary type.
  for (const Case& c :
       {Case{"/index.html", "text/html; charset=utf-8"},
        Case{"/a/B.JS", "application/javascript; charset=utf-8"},
        Case{"/m.mjs", "application/javascript; charset=utf-8"}, Case{"/s.css", "text/css; charset=utf-8"},
        Case{"/i.svg", "image/svg+xml"}, Case{"/p.png", "image/png"}, Case{"/p.JPEG", "image/jpeg"},
        Case{"/d.json", "application/json; charset=utf-8"}, Case{"/f.woff2", "font/woff2"},
        Case{"/x.ico", "image/x-icon"}, Case{"/assets/k.wasm", "application/wasm"},
        Case{"/x.bin", "application/octet-stream"}, Case{"/js", "application/octet-stream"},
        Case{"/noext", "application/octet-stream"}}) {
    EXPECT_EQ(media_type_for_path(c.path), c.type) << c.path;
  }
}

}  // namespace
}  // namespace quaivex
