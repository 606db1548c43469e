// demoClass: the game's door to the host application's promotion, ads, sharing and view scaling.
// Every call forwards to the installed host bridge; with no host installed it is logged and
// skipped, so the game runs the same with or without a host behind it.
#pragma once

class demoClass {
public:
    // The host's "more games" button.
    static void NYMPromotion_ShowMoreButton();
    static void NYMPromotion_HideMoreButton();
    // Tells the host whether the title screen is showing (it shows its home-screen popup there).
    static void NYMPromotion_ShowHomeScreenPopup(bool onMainScreen);
    // Tells the host the game language (0 to 10), so it can localise what it shows itself.
    static void My_LanguageCodeIs(int languageId);
    // A full-screen ad, through the application object.
    static void ShowFullScreenAd();
    // Hands the saved picture "Image_Save.png" to the host's share sheet.
    static void Open_Share_Sheet();
    // The back key on the title screen: the host decides what happens next.
    static void getInstance();

    // Squeezes the running scene beside the host's banner to the size the host last reported
    // (gameState.ScalePixels) and stores the scale for every later scene.
    static void ScaleMyView_Global();
};
