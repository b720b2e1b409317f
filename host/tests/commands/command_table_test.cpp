/*
 * Exercises the command table, which takes a JSON message naming a command with an argument object
 * and turns it into a call. A real temporary folder serves as the save root, and an opener that
 * records its targets stands in for launching anything. Each test gets a fresh table, so the wifi
 * state starts from its default. The tests cover the status reply, stopping when nothing runs,
 * argument checks that refuse a call before it runs, a save that writes a file, and a link command
 * limited by an allow list.
 */
#include "commands/command_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "temp_folder.h"

namespace quaivex {
namespace {

// Members are built in declaration order. The table comes last because its initializer takes the
// wifi runtime, the folder's path and a lambda that captures `opened`, and all three must already
// exist.
struct CommandTableTest : ::testing::Test {
  testing::TempFolder base;
  wifi::WifiRuntime wifi;
  std::vector<std::string> opened;
  // The opener records each target and returns an empty string, which counts as a successful
  // start.
  CommandTable table{{wifi, base.path(), [this](const std::string& target) {
                        opened.push_back(target);
                        return std::string();
                      }}};
};

TEST_F(CommandTableTest, StatusRightAfterStartIsTheStoppedDefault) {
  const auto result = table.invoke_message(R"({"commande":"etat_serveur_wifi","args":{}})");
  ASSERT_TRUE(result.ok()) << result.error();
  // Comparing parsed JSON instead of raw text makes the check independent of key order and
  // spacing.
  EXPECT_EQ(boost::json::parse(result.value()),
            boost::json::parse(
                R"({"actif":false,"ip":"127.0.0.1","port":47820,"url_base":"","sessions":[],"revision":1})"));
}

TEST_F(CommandTableTest, StoppingWhenNothingRunsSucceedsAndChangesNothing) {
  // invoke takes a name and an argument object directly, so it skips the message parsing that
  // invoke_message does.
  const auto before = table.invoke("etat_serveur_wifi", boost::json::object());
  const auto stop = table.invoke("arreter_serveur_wifi", boost::json::object());
  ASSERT_TRUE(stop.ok());
  // A successful stop answers with an empty value.
  EXPECT_EQ(stop.value(), "");
  EXPECT_EQ(table.invoke("etat_serveur_wifi", boost::json::object()).value(), before.value());
}

TEST_F(CommandTableTest, RefusesBadCallsBeforeTheCommandRuns) {
  struct Case {
    const char* message;
    const char* expected_error;
  };
  // An array message and text that is not complete JSON both get the same "JSON objet attendu"
  // error.
  for (
      const Case& c : {
          Case{R"({"commande":"formater_disque","args":{}})", "Commande inconnue : formater_disque"},
          Case{R"({"commande":"ouvrir_url_externe","args":{}})",
               "Argument manquant pour ouvrir_url_externe : url"},
          Case{R"({"commande":"ouvrir_url_externe","args":{"url":42}})",
               "Argument invalide pour ouvrir_url_externe : url doit être un texte"},
          Case{R"({"commande":"ouvrir_url_externe","args":"https://wa.me/1"})",
               "Arguments invalides pour ouvrir_url_externe : objet JSON attendu"},
          Case{
              R"({"commande":"enregistrer_fichier_local","args":{"dossierApp":"Q","nomFichier":"a.pdf","contenuBase64":"QQ==","ouvrirApres":"oui"}})",
              "Argument invalide pour enregistrer_fichier_local : ouvrirApres doit être un booléen"},
          Case{
              R"({"commande":"enregistrer_fichier_local","args":{"dossierApp":"Q","contenuBase64":"QQ==","ouvrirApres":true}})",
              "Argument manquant pour enregistrer_fichier_local : nomFichier"},
          Case{R"({"args":{}})", "Message de commande invalide : nom de commande manquant"},
          Case{R"(["etat_serveur_wifi"])", "Message de commande invalide : JSON objet attendu"},
          Case{R"({"commande":)", "Message de commande invalide : JSON objet attendu"},
      }) {
    const auto result = table.invoke_message(c.message);
    ASSERT_FALSE(result.ok()) << c.message;
    EXPECT_EQ(result.error(), c.expected_error) << c.message;
  }
  // After every refused call nothing was opened and the save root is still empty, so each check
  // ran before the command had any effect.
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(std::filesystem::is_empty(base.path()));
}

TEST_F(CommandTableTest, SaveCommandWritesTheFileAndReturnsItsPath) {
  const auto result = table.invoke_message(
      R"({"commande":"enregistrer_fichier_local","args":{"dossierApp":"Quaivex","nomFichier":"h.txt","contenuBase64":"SGVsbG8=","ouvrirApres":false}})");
  ASSERT_TRUE(result.ok()) << result.error();
  // The returned path is the save root joined with the cleaned folder and file names.
  EXPECT_EQ(result.value(), (base.path() / "Quaivex" / "h.txt").string());
  // Five bytes is the length of the decoded text "Hello".
  EXPECT_EQ(std::filesystem::file_size(result.value()), 5u);
}

TEST_F(CommandTableTest, LinkCommandOpensAllowedLinksOnly) {
  EXPECT_TRUE(
      table.invoke_message(R"({"commande":"ouvrir_url_externe","args":{"url":"https://wa.me/242"}})").ok());
  EXPECT_FALSE(
      table.invoke_message(R"({"commande":"ouvrir_url_externe","args":{"url":"https://example.com/"}})")
          .ok());
  // Only the allowed link reached the opener; the refused one failed without calling it.
  EXPECT_EQ(opened, std::vector<std::string>{"https://wa.me/242"});
}

}  // namespace
}  // namespace quaivex
