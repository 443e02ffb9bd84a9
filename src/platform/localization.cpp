#include "platform/localization.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/log.h"

namespace dr {
namespace {

constexpr std::array<LanguageInfo, Localization::kLanguageCount> kLanguages{{
    {Language::English, "en", "English"},
    {Language::Spanish, "es", "Español"},
    {Language::French, "fr", "Français"},
    {Language::German, "de", "Deutsch"},
}};

// Thousands as each language groups them; French keeps its groups together with a no-break space.
constexpr std::array<std::string_view, Localization::kLanguageCount> kGroupSeparator{",", ".", "\u00A0", "."};

// Where a text has a number in it, the number's place is '#'.
constexpr char kNumberMark = '#';

// The longest saved choice we read: a code and a line end, with room for stray spaces.
constexpr std::size_t kChoiceMaxBytes = 32;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The end of a number starting at `i`: digits, and ",ddd" groups after them.
std::size_t numberEnd(std::string_view s, std::size_t i) {
  while (i < s.size()) {
    if (isDigit(s[i])) {
      ++i;
    } else if (s[i] == ',' && i + 3 < s.size() && isDigit(s[i + 1]) && isDigit(s[i + 2]) && isDigit(s[i + 3]) &&
               (i + 4 == s.size() || !isDigit(s[i + 4]))) {
      i += 4;
    } else {
      break;
    }
  }
  return i;
}

}  // namespace

std::span<const LanguageInfo, Localization::kLanguageCount> Localization::languages() { return kLanguages; }

const LanguageInfo& Localization::info(Language language) { return kLanguages[static_cast<std::size_t>(language)]; }

// Every text the screens show, grouped by screen, with Spanish, French and German. Names of
// things (the game, the quads, "Nitro", "Joystick") are the same everywhere and have no row.
std::span<const Localization::Entry> Localization::table() {
  static constexpr Entry kTable[] = {
      // Main menu and its top bar.
      {"TAP HERE", {"TOCA AQUÍ", "APPUIE ICI", "HIER TIPPEN"}},
      {"MORE GAMES", {"MÁS JUEGOS", "PLUS DE JEUX", "MEHR SPIELE"}},
      {"HOT GAME", {"NOVEDAD", "À LA UNE", "TOP-SPIEL"}},
      {"PLAY", {"JUGAR", "JOUER", "SPIELEN"}},
      {"GARAGE", {"GARAJE", "GARAGE", "GARAGE"}},
      {"SETTINGS", {"AJUSTES", "RÉGLAGES", "OPTIONEN"}},
      {"RATE US", {"VALÓRANOS", "NOTEZ-NOUS", "BEWERTEN"}},
      {"PRIVACY", {"PRIVACIDAD", "VIE PRIVÉE", "DATENSCHUTZ"}},
      {"EXIT", {"SALIR", "QUITTER", "BEENDEN"}},
      // Garage.
      {"Speed", {"Velocidad", "Vitesse", "Tempo"}},
      {"Acceleration", {"Aceleración", "Accélération", "Beschleunigung"}},
      {"Grip", {"Agarre", "Adhérence", "Haftung"}},
      {"SELECT", {"ELEGIR", "CHOISIR", "WÄHLEN"}},
      {"Buy", {"Comprar", "Acheter", "Kaufen"}},
      {"Buy in # coins", {"Comprar por # monedas", "Acheter pour # pièces", "Für # Münzen kaufen"}},
      {"Not Enough Coins! Buy in # coins",
       {"¡No tienes monedas suficientes! Comprar por # monedas", "Pas assez de pièces\u00A0! Acheter pour # pièces",
        "Nicht genug Münzen! Für # Münzen kaufen"}},
      {"BACK", {"VOLVER", "RETOUR", "ZURÜCK"}},
      // Settings and language.
      {"Music", {"Música", "Musique", "Musik"}},
      {"Sound", {"Sonido", "Son", "Ton"}},
      {"ON", {"SÍ", "OUI", "AN"}},
      {"OFF", {"NO", "NON", "AUS"}},
      {"Graphics", {"Gráficos", "Graphismes", "Grafik"}},
      {"Too Low", {"Mínima", "Minimale", "Minimal"}},
      {"Low", {"Baja", "Basse", "Niedrig"}},
      {"Medium", {"Media", "Moyenne", "Mittel"}},
      {"High", {"Alta", "Haute", "Hoch"}},
      {"Rider name", {"Nombre del piloto", "Nom du pilote", "Fahrername"}},
      {"Your rider name", {"Tu nombre de piloto", "Ton nom de pilote", "Dein Fahrername"}},
      {"Controls", {"Controles", "Commandes", "Steuerung"}},
      {"Buttons", {"Botones", "Boutons", "Tasten"}},
      {"Tilt", {"Inclinar", "Inclinaison", "Neigen"}},
      {"Wheel", {"Volante", "Volant", "Lenkrad"}},
      {"Show banner", {"Ver banner", "Voir bannière", "Banner zeigen"}},
      {"Hide banner", {"Ocultar banner", "Cacher bannière", "Banner aus"}},
      {"Language", {"Idioma", "Langue", "Sprache"}},
      {"Online features", {"Funciones en línea", "Fonctions en ligne", "Online-Funktionen"}},
      {"Progress cannot be saved on this device. Play on: this session lasts until the game closes.",
       {"El progreso no se puede guardar en este dispositivo. Sigue jugando: esta sesión dura hasta que se cierre el "
        "juego.",
        "La progression ne peut pas être enregistrée sur cet appareil. Continue : cette session dure jusqu'à la "
        "fermeture du jeu.",
        "Der Fortschritt kann auf diesem Gerät nicht gespeichert werden. Spiel weiter: diese Sitzung gilt, bis das "
        "Spiel schließt."}},
      {"Saving has stopped: the disk refused to write. The game keeps trying; what is not saved is lost when it "
       "closes.",
       {"El guardado se ha detenido: el disco rechazó la escritura. El juego lo sigue intentando; lo que no se guarde "
        "se pierde al cerrarlo.",
        "L'enregistrement s'est arrêté : le disque a refusé l'écriture. Le jeu réessaie ; ce qui n'est pas "
        "enregistré est perdu à la fermeture.",
        "Das Speichern ist gestoppt: der Datenträger hat das Schreiben verweigert. Das Spiel versucht es weiter; was "
        "nicht gespeichert ist, geht beim Schließen verloren."}},
      {"DONE", {"LISTO", "TERMINÉ", "FERTIG"}},
      {"LANGUAGE", {"IDIOMA", "LANGUE", "SPRACHE"}},
      // Level select.
      {"SELECT LEVEL", {"ELIGE NIVEL", "CHOISIS UN NIVEAU", "LEVEL WÄHLEN"}},
      {"OPEN", {"ABIERTOS", "OUVERTS", "OFFEN"}},
      {"LEVEL", {"NIVEL", "NIVEAU", "LEVEL"}},
      {"CLASSIC RACE", {"CARRERA CLÁSICA", "COURSE CLASSIQUE", "KLASSISCHES RENNEN"}},
      {"Beat four riders to the line. Lose after 5 minutes.",
       {"Gana a cuatro pilotos hasta la meta. Pierdes a los 5 minutos.",
        "Bats quatre pilotes jusqu'à l'arrivée. Perdu après 5 minutes.",
        "Schlag vier Fahrer bis ins Ziel. Nach 5 Minuten verloren."}},
      {"TIME TRIAL", {"CONTRARRELOJ", "CONTRE-LA-MONTRE", "ZEITFAHREN"}},
      {"90 seconds on the clock. Cross the line first.",
       {"90 segundos en el reloj. Cruza la meta el primero.", "90 secondes au chrono. Franchis la ligne en premier.",
        "90 Sekunden auf der Uhr. Komm als Erster ins Ziel."}},
      {"ONE VS ONE", {"UNO CONTRA UNO", "UN CONTRE UN", "EINS GEGEN EINS"}},
      {"You against one rival. First across wins.",
       {"Tú contra un rival. Gana quien llegue primero.", "Toi contre un rival. Le premier arrivé gagne.",
        "Du gegen einen Rivalen. Wer zuerst ankommt, gewinnt."}},
      {"ELIMINATION", {"ELIMINACIÓN", "ÉLIMINATION", "ELIMINIERUNG"}},
      {"No finish line: lead when the 90 s run out.",
       {"Sin meta: ve en cabeza al acabar los 90 s.", "Pas d'arrivée\u00A0: sois en tête au bout des 90 s.",
        "Kein Ziel: Führe, wenn die 90 s ablaufen."}},
      {"# RIDERS", {"# PILOTOS", "# PILOTES", "# FAHRER"}},
      {"1st", {"1.º", "1er", "1."}},
      {"2nd", {"2.º", "2e", "2."}},
      {"3rd", {"3.º", "3e", "3."}},
      {"4th", {"4.º", "4e", "4."}},
      {"5th", {"5.º", "5e", "5."}},
      {"UNLOCK NEXT  #", {"ABRIR SIGUIENTE  #", "DÉBLOQUER LE SUIVANT  #", "NÄCHSTES FREISCHALTEN  #"}},
      {"START RACE", {"EMPEZAR", "DÉPART", "STARTEN"}},
      // Quit card (menu and results).
      {"LEAVE THE DUST?", {"¿DEJAR LA PISTA?", "QUITTER LA PISTE\u00A0?", "PISTE VERLASSEN?"}},
      {"QUIT", {"SALIR", "QUITTER", "BEENDEN"}},
      {"RIDE ON", {"SEGUIR", "RESTER", "WEITER"}},
      {"STAY", {"QUEDARME", "RESTER", "BLEIBEN"}},
      // Race: HUD, start, results banners, pause.
      {"CHECKPOINT", {"CONTROL", "CONTRÔLE", "CHECKPOINT"}},
      {"POSITION", {"POSICIÓN", "POSITION", "PLATZ"}},
      {"RIVAL #", {"RIVAL #", "RIVAL #", "RIVALE #"}},
      {"LOOK (B)", {"ATRÁS (B)", "ARRIÈRE (B)", "RÜCKBLICK (B)"}},
      {"YOU WIN!", {"¡GANASTE!", "GAGNÉ\u00A0!", "GEWONNEN!"}},
      {"First across the line", {"Primero en cruzar la meta", "Premier à franchir la ligne", "Als Erster im Ziel"}},
      {"RACE LOST", {"PERDISTE", "PERDU\u00A0!", "VERLOREN"}},
      {"Only first place wins", {"Solo gana el primer puesto", "Seule la 1re place gagne", "Nur Platz 1 gewinnt"}},
      {"TIME UP!", {"¡SIN TIEMPO!", "TEMPS ÉCOULÉ\u00A0!", "ZEIT UM!"}},
      {"RETRY", {"REPETIR", "REJOUER", "NOCHMAL"}},
      {"READY", {"PREPARADOS", "PRÊTS", "BEREIT"}},
      {"GO!", {"¡YA!", "PARTEZ\u00A0!", "LOS!"}},
      {"HOW TO RACE", {"CÓMO CORRER", "COMMENT COURIR", "SO FÄHRST DU"}},
      {"Gas and brake on the right, steer on the left",
       {"Gas y freno a la derecha, dirección a la izquierda", "Gaz et frein à droite, direction à gauche",
        "Gas und Bremse rechts, Lenken links"}},
      {"Hold NITRO for a burst of speed",
       {"Mantén NITRO para un acelerón", "Maintiens NITRO pour un coup de vitesse",
        "Halte NITRO für einen Temposchub"}},
      {"Drive through coins to collect them",
       {"Pasa por las monedas para recogerlas", "Roule sur les pièces pour les ramasser",
        "Fahr durch Münzen, um sie zu sammeln"}},
      {"Only first place wins the race",
       {"Solo el primer puesto gana la carrera", "Seule la première place gagne la course",
        "Nur der erste Platz gewinnt das Rennen"}},
      {"Keys: arrows or WASD, Shift nitro, Space drift, B look back, Esc pause",
       {"Teclas: flechas o WASD, Mayús nitro, Espacio derrape, B mirar atrás, Esc pausa",
        "Touches\u00A0: flèches ou WASD, Maj nitro, Espace dérapage, B regard arrière, Échap pause",
        "Tasten: Pfeile oder WASD, Umschalt Nitro, Leertaste Drift, B Rückblick, Esc Pause"}},
      {"Mouse: hold the controls on screen; the right button is the gas",
       {"Ratón: mantén los controles de la pantalla; el botón derecho es el gas",
        "Souris\u00A0: maintiens les commandes à l'écran\u00A0; le bouton droit est le gaz",
        "Maus: Bildschirmtasten halten; die rechte Maustaste ist Gas"}},
      {"Pad: stick steers, triggers gas and brake, A drift, X nitro, Y look back",
       {"Mando: stick para girar, gatillos gas y freno, A derrape, X nitro, Y mirar atrás",
        "Manette\u00A0: stick pour tourner, gâchettes gaz et frein, A dérapage, X nitro, Y regard arrière",
        "Pad: Stick lenkt, Trigger Gas und Bremse, A Drift, X Nitro, Y Rückblick"}},
      {"GO (Enter)", {"¡YA! (Intro)", "PARTEZ (Entrée)", "LOS (Enter)"}},
      {"PAUSED", {"PAUSA", "PAUSE", "PAUSE"}},
      {"RESUME", {"SEGUIR", "REPRENDRE", "WEITER"}},
      {"Enter resumes", {"Intro para seguir", "Entrée pour reprendre", "Enter: weiter"}},
      {"RESTART", {"REINICIAR", "RECOMMENCER", "NEUSTART"}},
      {"MENU", {"MENÚ", "MENU", "MENÜ"}},
      {"LOADING...", {"CARGANDO...", "CHARGEMENT...", "LADEN..."}},
      // On-screen controls and their scheme names.
      {"DRIFT", {"DERRAPE", "DÉRAPER", "DRIFT"}},
      {"BRAKE", {"FRENO", "FREIN", "BREMSE"}},
      {"GAS", {"GAS", "GAZ", "GAS"}},
      {"< GAS - TILT TO STEER >",
       {"< GAS - INCLINA PARA GIRAR >", "< GAZ - INCLINE POUR TOURNER >", "< GAS - NEIGEN ZUM LENKEN >"}},
      {"BUTTONS", {"BOTONES", "BOUTONS", "TASTEN"}},
      {"TILT", {"INCLINAR", "INCLINER", "NEIGEN"}},
      {"WHEEL", {"VOLANTE", "VOLANT", "LENKRAD"}},
      {"STICK", {"PALANCA", "STICK", "STICK"}},
      // Results.
      {"YOUR PLACE", {"TU PUESTO", "TA PLACE", "DEIN PLATZ"}},
      {"Time", {"Tiempo", "Temps", "Zeit"}},
      {"Drift", {"Derrape", "Dérapage", "Drift"}},
      {"TOTAL", {"TOTAL", "TOTAL", "GESAMT"}},
      {"STANDINGS", {"CLASIFICACIÓN", "CLASSEMENT", "WERTUNG"}},
      {"SKIP  #", {"SALTAR  #", "PASSER  #", "ÜBERSPRINGEN  #"}},
      {"DOUBLE COINS", {"MONEDAS x2", "PIÈCES x2", "MÜNZEN x2"}},
      {"Ads", {"Anuncios", "Pubs", "Werbung"}},
      {"Counting your coins", {"Contando tus monedas", "On compte tes pièces", "Deine Münzen werden gezählt"}},
      {"You", {"Tú", "Toi", "Du"}},
      {"PLAYER #", {"JUGADOR #", "JOUEUR #", "SPIELER #"}},
      // The ad networks' own card and banners.
      {"AD", {"AD", "PUB", "AD"}},
      {"Sponsored", {"Patrocinado", "Sponsorisé", "Gesponsert"}},
      {"Advertisement", {"Publicidad", "Publicité", "Werbung"}},
      {"First ad network", {"Primera red de anuncios", "Premier réseau publicitaire", "Erstes Werbenetzwerk"}},
      {"Second ad network", {"Segunda red de anuncios", "Second réseau publicitaire", "Zweites Werbenetzwerk"}},
      {"TEST AD", {"ANUNCIO DE PRUEBA", "PUB DE TEST", "TESTANZEIGE"}},
      {"Close the ad to go back to the game",
       {"Cierra el anuncio para volver al juego", "Ferme la pub pour revenir au jeu",
        "Schließe die Werbung, um zum Spiel zurückzukehren"}},
  };
  return kTable;
}

Localization::Localization(std::string dataDir) : dataDir_(std::move(dataDir)) {
  const auto rows = table();
  sorted_.reserve(rows.size());
  for (const Entry& e : rows) sorted_.push_back(&e);
  std::sort(sorted_.begin(), sorted_.end(), [](const Entry* a, const Entry* b) { return a->english < b->english; });
  load();
}

std::string Localization::choicePath(const std::string& dataDir) { return dataDir + "/language"; }

const Localization::Entry* Localization::find(std::string_view english) const {
  auto it = std::lower_bound(sorted_.begin(), sorted_.end(), english,
                             [](const Entry* e, std::string_view key) { return e->english < key; });
  return it != sorted_.end() && (*it)->english == english ? *it : nullptr;
}

const Localization::Entry* Localization::findFramed(std::string_view english, std::string_view& number,
                                                    std::size_t& at) const {
  std::size_t start = std::string_view::npos, end = 0;
  for (std::size_t i = 0; i < english.size();) {
    if (!isDigit(english[i])) {
      ++i;
      continue;
    }
    if (start != std::string_view::npos) return nullptr;  // more than one number: no frame of ours
    start = i;
    end = i = numberEnd(english, i);
  }
  if (start == std::string_view::npos) return nullptr;
  char key[256];
  const std::size_t keyLen = english.size() - (end - start) + 1;
  if (keyLen > sizeof key) return nullptr;
  std::memcpy(key, english.data(), start);
  key[start] = kNumberMark;
  std::memcpy(key + start + 1, english.data() + end, english.size() - end);
  number = english.substr(start, end - start);
  at = start;
  return find({key, keyLen});
}

std::string_view Localization::pick(const Entry& e) const {
  return current_ == Language::English ? e.english : e.translated[static_cast<std::size_t>(current_) - 1];
}

bool Localization::known(std::string_view english) const {
  std::string_view number;
  std::size_t at = 0;
  return find(english) || findFramed(english, number, at);
}

std::string_view Localization::translate(std::string_view english) const {
  if (current_ == Language::English) return english;
  const Entry* e = find(english);
  return e ? pick(*e) : english;
}

std::string_view Localization::translate(std::string_view english, std::span<char> scratch) const {
  if (current_ == Language::English) return english;
  if (const Entry* e = find(english)) return pick(*e);
  std::string_view number;
  std::size_t at = 0;
  const Entry* e = findFramed(english, number, at);
  if (!e) return english;
  const std::string_view frame = pick(*e);
  const std::string_view sep = kGroupSeparator[static_cast<std::size_t>(current_)];
  std::size_t n = 0;
  auto put = [&](std::string_view s) {
    if (n + s.size() >= scratch.size()) return false;  // keep a byte for the terminator
    std::memcpy(scratch.data() + n, s.data(), s.size());
    n += s.size();
    return true;
  };
  for (char c : frame) {
    if (c != kNumberMark) {
      if (!put({&c, 1})) return english;
      continue;
    }
    for (char d : number)
      if (!put(d == ',' ? sep : std::string_view(&d, 1))) return english;
  }
  scratch[n] = '\0';
  return {scratch.data(), n};
}

void Localization::choose(Language language) {
  current_ = language;
  if (!dataDir_.empty() && !save() && !saveFailureLogged_) {
    Log::error("language: cannot keep the choice in {} ({}); it holds until the game closes", choicePath(dataDir_),
               std::strerror(errno));
    saveFailureLogged_ = true;
  }
}

// A phone's locale is a word like "fr"; we read a few bytes at most and accept only a code we
// offer, so whatever else lies there (another program's file, a torn write) means English.
void Localization::load() {
  if (dataDir_.empty()) return;
  const std::string path = choicePath(dataDir_);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT) Log::error("language: cannot read {} ({}); English", path, std::strerror(errno));
    return;
  }
  char buf[kChoiceMaxBytes + 1];
  std::size_t n = 0;
  for (;;) {
    const ssize_t r = ::read(fd, buf + n, sizeof buf - n);
    if (r > 0 && (n += static_cast<std::size_t>(r)) < sizeof buf) continue;
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      Log::error("language: cannot read {} ({}); English", path, std::strerror(errno));
      ::close(fd);
      return;
    }
    break;
  }
  ::close(fd);
  std::string_view text(buf, n);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  for (const LanguageInfo& l : kLanguages)
    if (n <= kChoiceMaxBytes && text == l.code) {
      current_ = l.language;
      return;
    }
  Log::error("language: {} names no language we offer; English", path);
}

// Written aside and renamed over the old file, so a crash leaves either choice, never half of one.
bool Localization::save() const {
  const std::string path = choicePath(dataDir_);
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  char line[8];
  const std::string_view code = info(current_).code;
  std::memcpy(line, code.data(), code.size());
  line[code.size()] = '\n';
  const std::size_t len = code.size() + 1;
  bool ok = ::write(fd, line, len) == static_cast<ssize_t>(len) && ::fsync(fd) == 0;
  const int writeErr = errno;
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return true;
  const int err = ok ? errno : writeErr;
  ::unlink(temp.c_str());
  errno = err;
  return false;
}

}  // namespace dr
