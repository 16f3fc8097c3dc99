// Real sentences in each code page that bftext takes, as a translator's
// editor saves them: shared by the tests of check, import and apply.
#ifndef BFTEXT_TESTING_CODE_PAGE_SENTENCES_H_
#define BFTEXT_TESTING_CODE_PAGE_SENTENCES_H_

namespace bftext {

// Real sentences of each code page, as a translator's editor saves them in
// that code page. Their byte pairs are often well-formed UTF-8 ("Ві" in 1251
// is C2 B3), which must never make them an error.
struct CodePageSentence {
  int code_page;
  const char* text;
};
inline const CodePageSentence kSentences[] = {
    {1251,
     "\xC2\xB3\xF2\xE0\xFE! \xAB\xC2\xF1\xB8\xBB \x97 \xBF\xE6\xE0\xEA, "
     "\xBA\xE2\xF0\xEE\x85"},  // Вітаю! «Всё» — їжак, євро…
    {1251,
     "\xC2\xD1\xA8 \x93\xE3\xEE\xF2\xEE\xE2\xEE\x94, \xB2\xE3\xEE\xF0"},  // ВСЁ “готово”,
                                                                          // Ігор
    {1250,
     "CZ\xCA\x8C\xC6 \xDA\x9E"
     "asn\xE9 \x96 \xAB\xD3\xB3\xF3"
     "d\xBB\x85"},  // CZĘŚĆ Úžasné – «Ółód»…
    {1252,
     "Gr\xFC\xDF\x85 \xAB\xC9T\xC9\xBB \x93Stra\xDF"
     "e\x94 \x97 \xE0 bient\xF4t"},  // Grüß… «ÉTÉ» “Straße” — à bientôt
};

}  // namespace bftext

#endif  // BFTEXT_TESTING_CODE_PAGE_SENTENCES_H_
