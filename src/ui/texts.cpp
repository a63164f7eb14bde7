/*
 * Holds the fixed user-facing texts: a credit line built from two private constants, the two memo
 * texts in English and Portuguese, and the preset and resolution choices. Each function builds and
 * returns a new list or string on every call, so callers may change what they get.
 */
#include "ui/texts.h"

namespace zun::texts {

namespace {
const char* const kAuthorName = "Zun Team";
const char* const kAuthorEmail = "zun@zunvideotools.org";
}  // namespace

// Joins the author constants and the backend note into a single line; the char constants pass
// through fromUtf8 to become QStrings.
QString CreditLine() {
  return QStringLiteral("GUI by ") + QString::fromUtf8(kAuthorName) + QStringLiteral(" - ") +
         QString::fromUtf8(kAuthorEmail) + QStringLiteral(" // Backend: FFmpeg and Sox");
}

// The text is already split into display lines here, in display order, with trailing spaces kept
// as written; empty QString entries are blank lines that separate the intro, the "EN:" block and
// the "PT:" block. The accented Portuguese letters are correct only if the compiler reads the
// source as UTF-8.
QStringList Memo4Lines() {
  return {
      QStringLiteral("Features I'll develop because I "),
      QStringLiteral("want for my own use. They will "),
      QStringLiteral("be available for free too!"),
      QStringLiteral("Recursos que vou fazer porque "),
      QStringLiteral("eu quero, para meu próprio uso. "),
      QStringLiteral("Também serão liberados de "),
      QStringLiteral("graça!"),
      QString(),
      QStringLiteral("EN:"),
      QString(),
      QStringLiteral("* Video image extractor (all "),
      QStringLiteral("frames), perfect for pictures, "),
      QStringLiteral("slides, images from tutorials"),
      QStringLiteral("* Easy video size reducer (simple, "),
      QStringLiteral("for faster uploads... if you want "),
      QStringLiteral("more control, use other "),
      QStringLiteral("programs)"),
      QStringLiteral("* Video joining (join multiple clips "),
      QStringLiteral("in one video without using any "),
      QStringLiteral("complicated video editor)"),
      QString(),
      QStringLiteral("PT:"),
      QString(),
      QStringLiteral("* Extração de imagens dos vídeos "),
      QStringLiteral("(todos os quadros), perfeito para "),
      QStringLiteral("fotos, slides, imagens de tutoriais"),
      QStringLiteral("* Redução do tamanho do vídeo "),
      QStringLiteral("(simples, para uploads mais "),
      QStringLiteral("rápidos... se quiser mais controle, "),
      QStringLiteral("use outros programas)"),
      QStringLiteral("* Junção de vídeos (unificar vários "),
      QStringLiteral("vídeos num só sem precisar usar "),
      QStringLiteral("um editor complicado)"),
  };
}

// Same layout as Memo4Lines: two intro paragraphs, then a blank entry, the "EN:" heading, a blank
// entry and the English list, then the same for "PT:".
QStringList Memo5Lines() {
  return {
      QStringLiteral("Features I'll develop if I receive "),
      QStringLiteral("support/money in crowdfunding. "),
      QStringLiteral("They will be available for everyone "),
      QStringLiteral("for free. But to make those "),
      QStringLiteral("functions, I need your support "),
      QStringLiteral("now!"),
      QStringLiteral("Recursos que vou colocar se "),
      QStringLiteral("receber suporte/dinheiro com "),
      QStringLiteral("financiamento por usuários. Isto "),
      QStringLiteral("será liberado para todo mundo de "),
      QStringLiteral("graça. Mas para fazer estas "),
      QStringLiteral("funções, preciso do seu apoio!"),
      QString(),
      QStringLiteral("EN:"),
      QString(),
      QStringLiteral("* Progress indicator"),
      QStringLiteral("* Cancel button"),
      QStringLiteral("* User-friendly interface and "),
      QStringLiteral("simplified options"),
      QStringLiteral("* Mac OS X version (I don't have a "),
      QStringLiteral("Mac to develop/test)"),
      QStringLiteral("* Maybe (I can't promisse): screen "),
      QStringLiteral("recorder with audio"),
      QString(),
      QStringLiteral("PT:"),
      QString(),
      QStringLiteral("* Indicador de progresso mais útil"),
      QStringLiteral("* Botão de cancelar operação"),
      QStringLiteral("* Interface de usuário mais "),
      QStringLiteral("amigável e opções simplificadas"),
      QStringLiteral("* Versão para Mac OS X (Não "),
      QStringLiteral("tenho um Mac para "),
      QStringLiteral("desenvolver/testar)"),
      QStringLiteral("* Talvez (não posso prometer): "),
      QStringLiteral("gravação de tela com áudio"),
  };
}

// The libx264 preset names, ordered from the fastest encode to the slowest.
QStringList PresetItems() {
  return {QStringLiteral("ultrafast"), QStringLiteral("superfast"), QStringLiteral("veryfast"),
          QStringLiteral("faster"),    QStringLiteral("fast"),      QStringLiteral("medium"),
          QStringLiteral("slow"),      QStringLiteral("slower"),    QStringLiteral("veryslow")};
}

// Width x height strings in the order shown in the list, not sorted by size; the first entry is
// 1280x720.
QStringList ResolutionItems() {
  return {QStringLiteral("1280x720"), QStringLiteral("1920x1080"), QStringLiteral("720x404"),
          QStringLiteral("640x480"),  QStringLiteral("320x240"),   QStringLiteral("1024x768")};
}

}  // namespace zun::texts
