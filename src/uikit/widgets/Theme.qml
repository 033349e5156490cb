pragma Singleton
import QtQuick

// The screens' colours, text sizes and font names, in one place. Names say what a value is
// for; where two roles happen to share a value today they keep separate names, and values
// that differ only slightly are kept exactly as the screens drew them, so that the palette
// can be merged later without hunting through the pages.
QtObject {
    // Brand and states.
    readonly property color accent: "#2EC121"          // the green: chosen tab, play, progress, follow
    readonly property color highlight: "#F5C618"       // ratings, the chosen episode and hot tab, section marks
    readonly property color danger: "#FF453A"          // sign out, destructive confirmations
    readonly property color success: "#30D158"
    readonly property color hotRank: "#FF3E1E"         // the first three of the hot list
    readonly property color vipRing: "#B8860B"         // the member's picture ring
    readonly property color actionBlue: "#0A84FF"      // the update dialog's buttons
    readonly property color actionBlueHover: "#3395FF"
    readonly property color loginBlue: "#0078D4"       // the sign-in dialog's buttons and focus ring
    readonly property color loginBlueHover: "#2B88D8"
    readonly property color windowClose: "#FF5F57"
    readonly property color windowMinimize: "#FEBC2E"
    readonly property color windowButtonGlyph: "#4D000000"

    // Text, brightest first (white is the main text colour).
    readonly property color textPlayHover: "#E6E6E6"   // the banner's play button under the mouse
    readonly property color textRatingLabel: "#D0D0D0"
    readonly property color textDetailMeta: "#C8C8C8"  // the title page's year, region and score lines
    readonly property color textSoft: "#BBBBBB"        // search results' lines, the hot list after the third
    readonly property color textHeaderMeta: "#B3B3B3"  // actor and studio headers
    readonly property color textStatus: "#B0B0B5"      // the user centre's status line
    readonly property color textDialogMuted: "#979593" // hints in the sign-in and text dialogs
    readonly property color textUpdateMuted: "#939393"
    readonly property color textMuted: "#8C8C92"       // secondary text, unchosen tabs, footers
    readonly property color chipText: "#797775"        // an unchosen filter chip
    readonly property color textSearchMeta: "#787679"

    // Surfaces, darkest first.
    readonly property color popover: "#0D0D0D"
    readonly property color card: "#121212"
    readonly property color captchaWell: "#161616"
    readonly property color panel: "#1A1A1A"           // actor and studio headers, the text dialog
    readonly property color sheet: "#1C1C1E"           // sheets over a page: episodes, description, notices
    readonly property color dialog: "#1F1F1F"          // sign-in, user centre, update
    readonly property color captchaPanel: "#272727"
    readonly property color fill: "#2C2C2E"            // buttons, chips, rows
    readonly property color segmentBar: "#2F2F2F"
    readonly property color arrowShade: "#323130"      // behind a row's scroll arrows
    readonly property color fillRaised: "#3A3A3C"      // a fill under the mouse, disabled buttons, round placeholders
    readonly property color pullIdle: "#3A3A3C"        // the pull-to-refresh drop before it is armed
    readonly property color updateNotesBorder: "#404040"
    readonly property color qrPanel: "#484644"         // the sign-in dialog's side panels
    readonly property color fillHigh: "#48484A"

    // Veils: white or black over whatever is below.
    readonly property color tileWash: Qt.rgba(1, 1, 1, 0.02)
    readonly property color tileBackground: Qt.rgba(1, 1, 1, 0.05)
    readonly property color hover: Qt.rgba(1, 1, 1, 0.06)
    readonly property color hairline: Qt.rgba(1, 1, 1, 0.08)
    readonly property color divider: Qt.rgba(1, 1, 1, 0.1)
    readonly property color fillSubtle: Qt.rgba(1, 1, 1, 0.1)     // fields, round buttons, panels on video
    readonly property color hairlineStrong: Qt.rgba(1, 1, 1, 0.12)
    readonly property color hoverCard: Qt.rgba(1, 1, 1, 0.14)
    readonly property color outlineFaint: Qt.rgba(1, 1, 1, 0.15)
    readonly property color cardStackNear: Qt.rgba(1, 1, 1, 0.15) // the cards drawn behind a collection
    readonly property color cardStackFar: Qt.rgba(1, 1, 1, 0.2)
    readonly property color hoverStrong: Qt.rgba(1, 1, 1, 0.16)
    readonly property color hoverButton: Qt.rgba(1, 1, 1, 0.2)
    readonly property color progressTrack: Qt.rgba(1, 1, 1, 0.2)
    readonly property color pressed: Qt.rgba(1, 1, 1, 0.22)
    readonly property color sliderTrack: Qt.rgba(1, 1, 1, 0.25)
    readonly property color captchaHint: Qt.rgba(1, 1, 1, 0.38)
    readonly property color placeholder: Qt.rgba(1, 1, 1, 0.5)
    readonly property color textSecondary: Qt.rgba(1, 1, 1, 0.6)
    readonly property color outline: Qt.rgba(1, 1, 1, 0.6)
    readonly property color textHover: Qt.rgba(1, 1, 1, 0.7)      // also the chosen subtitle's ring
    readonly property color textSubtle: Qt.rgba(1, 1, 1, 0.8)
    readonly property color episodeChipBorder: Qt.rgba(0.5, 0.5, 0.5, 0.2)
    readonly property color episodeTile: "#1D838383"
    readonly property color episodeTileCurrent: "#30C1F3BD"
    readonly property color posterWell: Qt.rgba(0, 0, 0, 0.2)
    readonly property color captchaTrack: Qt.rgba(0, 0, 0, 0.26)
    readonly property color captchaKnobWell: Qt.rgba(0, 0, 0, 0.38)
    readonly property color dim: Qt.rgba(0, 0, 0, 0.5)            // under a sheet, a viewer, the player's bars
    readonly property color bannerShade: Qt.rgba(0, 0, 0, 0.7)
    readonly property color modalScrim: "#80000000"
    readonly property color posterShade: Qt.rgba(0, 0, 0, 0.86)   // the bottom of a poster under its text
    readonly property color updateNotes: "#99101010"
    readonly property color updateProgressVeil: Qt.rgba(0, 0, 0, 0.98)
    readonly property color toast: "#CC1C1C1E"
    readonly property color frosted: Qt.rgba(0.08, 0.08, 0.09, 0.72)

    // Font families; AppFonts maps each name to a bundled face.
    readonly property string fontBody: "ALKATIPBasmaTom"
    readonly property string fontTitle: "ZomriKitabBold"
    readonly property string fontTitleRegular: "ZomriKitabRegular"
    // Latin figures: all three names map to the same face today.
    readonly property string fontFigures: "sans"
    readonly property string fontFiguresSansm: "sansm"
    readonly property string fontFiguresHalvetica: "halvetica"

    // Text pixel sizes, smallest first.
    readonly property int textCaption: 12
    readonly property int textSmall: 13
    readonly property int textBody: 14
    readonly property int textLabel: 15
    readonly property int textEmphasis: 16
    readonly property int textLarge: 17
    readonly property int textTitle: 18
    readonly property int textHeading: 20
    readonly property int textDisplay: 22
}
