// The page's own words around the game, in the game's eleven languages: what the page says while
// it loads, when the network is gone, when the browser cannot run the game, when progress will
// not be kept (or may not: the storage is full or was cleared), and when the game is open in
// another tab. The game itself speaks only through pictures and voices; these are the few texts the
// page shows in HTML, so a parent can read them. The build writes this file into index.html, so
// the words are there from the page's first paint, before any other script has arrived.
//
// Keys are the two-letter codes the game maps its language ids to (id order: zh fr de es ru ko ja
// nl ar hi en); `lang` is what the page's <html lang> becomes, `dir` its writing direction.
var PawvellaPageMessages = (function () {
  'use strict';
  var table = {
    zh: {
      lang: 'zh-Hans', dir: 'ltr',
      loading: '加载中…',
      networkGone: '没有网络连接。网络恢复后游戏会继续。',
      retry: '重试',
      noWebAssembly: '此浏览器无法运行这个游戏。',
      noWebGL: '此浏览器无法显示这个游戏（WebGL 已关闭或不可用）。',
      stopped: '游戏已停止。请重新加载页面再玩。',
      progressNotKept: '此浏览器不会保存游戏进度：可以继续玩，但下次会从头开始。',
      progressMayNotBeKept: '此浏览器可能无法保存游戏进度。',
      openInAnotherTab: '游戏已在另一个标签页中打开。',
      playedInAnotherTab: '游戏正在另一个标签页中进行。',
      playHere: '在这里玩',
    },
    fr: {
      lang: 'fr', dir: 'ltr',
      loading: 'Chargement…',
      networkGone: 'Pas de connexion Internet. Le jeu reprendra dès qu’elle sera revenue.',
      retry: 'Réessayer',
      noWebAssembly: 'Ce navigateur ne peut pas faire tourner le jeu.',
      noWebGL: 'Ce navigateur ne peut pas afficher le jeu (WebGL est désactivé ou absent).',
      stopped: 'Le jeu s’est arrêté. Rechargez la page pour rejouer.',
      progressNotKept: 'Ce navigateur ne gardera pas la progression : vous pouvez continuer à jouer, mais tout recommencera la prochaine fois.',
      progressMayNotBeKept: 'Ce navigateur risque de ne pas garder la progression du jeu.',
      openInAnotherTab: 'Le jeu est ouvert dans un autre onglet.',
      playedInAnotherTab: 'Le jeu continue maintenant dans un autre onglet.',
      playHere: 'Jouer ici',
    },
    de: {
      lang: 'de', dir: 'ltr',
      loading: 'Wird geladen…',
      networkGone: 'Keine Internetverbindung. Das Spiel geht weiter, sobald sie wieder da ist.',
      retry: 'Erneut versuchen',
      noWebAssembly: 'Dieser Browser kann das Spiel nicht ausführen.',
      noWebGL: 'Dieser Browser kann das Spiel nicht anzeigen (WebGL ist ausgeschaltet oder fehlt).',
      stopped: 'Das Spiel wurde beendet. Lade die Seite neu, um weiterzuspielen.',
      progressNotKept: 'Dieser Browser speichert den Spielstand nicht: Du kannst weiterspielen, aber beim nächsten Mal beginnt alles von vorn.',
      progressMayNotBeKept: 'Dieser Browser speichert den Spielstand möglicherweise nicht.',
      openInAnotherTab: 'Das Spiel ist in einem anderen Tab geöffnet.',
      playedInAnotherTab: 'Das Spiel wird jetzt in einem anderen Tab gespielt.',
      playHere: 'Hier spielen',
    },
    es: {
      lang: 'es', dir: 'ltr',
      loading: 'Cargando…',
      networkGone: 'No hay conexión a Internet. El juego seguirá cuando vuelva.',
      retry: 'Reintentar',
      noWebAssembly: 'Este navegador no puede ejecutar el juego.',
      noWebGL: 'Este navegador no puede mostrar el juego (WebGL está desactivado o no existe).',
      stopped: 'El juego se ha detenido. Recarga la página para volver a jugar.',
      progressNotKept: 'Este navegador no guardará el progreso: puedes seguir jugando, pero la próxima vez empezará de nuevo.',
      progressMayNotBeKept: 'Es posible que este navegador no guarde el progreso del juego.',
      openInAnotherTab: 'El juego está abierto en otra pestaña.',
      playedInAnotherTab: 'Ahora se está jugando en otra pestaña.',
      playHere: 'Jugar aquí',
    },
    ru: {
      lang: 'ru', dir: 'ltr',
      loading: 'Загрузка…',
      networkGone: 'Нет подключения к интернету. Игра продолжится, когда оно вернётся.',
      retry: 'Повторить',
      noWebAssembly: 'Этот браузер не может запустить игру.',
      noWebGL: 'Этот браузер не может показать игру (WebGL выключен или отсутствует).',
      stopped: 'Игра остановилась. Перезагрузите страницу, чтобы играть снова.',
      progressNotKept: 'Этот браузер не сохранит прогресс: можно играть дальше, но в следующий раз всё начнётся заново.',
      progressMayNotBeKept: 'Этот браузер может не сохранить прогресс игры.',
      openInAnotherTab: 'Игра открыта в другой вкладке.',
      playedInAnotherTab: 'Теперь в игру играют в другой вкладке.',
      playHere: 'Играть здесь',
    },
    ko: {
      lang: 'ko', dir: 'ltr',
      loading: '불러오는 중…',
      networkGone: '인터넷 연결이 없습니다. 연결되면 게임이 계속됩니다.',
      retry: '다시 시도',
      noWebAssembly: '이 브라우저에서는 게임을 실행할 수 없습니다.',
      noWebGL: '이 브라우저에서는 게임을 표시할 수 없습니다(WebGL이 꺼져 있거나 없습니다).',
      stopped: '게임이 멈췄습니다. 다시 하려면 페이지를 새로 고치세요.',
      progressNotKept: '이 브라우저는 진행 상황을 저장하지 않습니다. 계속 놀 수 있지만 다음에는 처음부터 시작합니다.',
      progressMayNotBeKept: '이 브라우저에서는 게임 진행 상황이 저장되지 않을 수 있습니다.',
      openInAnotherTab: '게임이 다른 탭에서 열려 있습니다.',
      playedInAnotherTab: '이제 다른 탭에서 게임을 하고 있습니다.',
      playHere: '여기서 하기',
    },
    ja: {
      lang: 'ja', dir: 'ltr',
      loading: '読み込み中…',
      networkGone: 'インターネットに接続されていません。接続が戻るとゲームが続きます。',
      retry: 'もう一度',
      noWebAssembly: 'このブラウザではゲームを動かせません。',
      noWebGL: 'このブラウザではゲームを表示できません（WebGL がオフか、ありません）。',
      stopped: 'ゲームが止まりました。もう一度遊ぶにはページを再読み込みしてください。',
      progressNotKept: 'このブラウザでは進み具合が保存されません。遊び続けられますが、次回は最初からになります。',
      progressMayNotBeKept: 'このブラウザでは進み具合が保存されないことがあります。',
      openInAnotherTab: 'ゲームは別のタブで開いています。',
      playedInAnotherTab: 'ゲームは今、別のタブで遊ばれています。',
      playHere: 'ここで遊ぶ',
    },
    nl: {
      lang: 'nl', dir: 'ltr',
      loading: 'Laden…',
      networkGone: 'Geen internetverbinding. Het spel gaat verder zodra die terug is.',
      retry: 'Opnieuw proberen',
      noWebAssembly: 'Deze browser kan het spel niet uitvoeren.',
      noWebGL: 'Deze browser kan het spel niet tonen (WebGL staat uit of ontbreekt).',
      stopped: 'Het spel is gestopt. Laad de pagina opnieuw om verder te spelen.',
      progressNotKept: 'Deze browser bewaart de voortgang niet: je kunt verder spelen, maar de volgende keer begint alles opnieuw.',
      progressMayNotBeKept: 'Deze browser bewaart de voortgang van het spel misschien niet.',
      openInAnotherTab: 'Het spel is open in een ander tabblad.',
      playedInAnotherTab: 'Het spel wordt nu in een ander tabblad gespeeld.',
      playHere: 'Hier spelen',
    },
    ar: {
      lang: 'ar', dir: 'rtl',
      loading: 'جارٍ التحميل…',
      networkGone: 'لا يوجد اتصال بالإنترنت. ستستمر اللعبة عند عودته.',
      retry: 'أعد المحاولة',
      noWebAssembly: 'لا يستطيع هذا المتصفح تشغيل اللعبة.',
      noWebGL: 'لا يستطيع هذا المتصفح عرض اللعبة (WebGL معطّل أو غير موجود).',
      stopped: 'توقفت اللعبة. أعد تحميل الصفحة لتلعب من جديد.',
      progressNotKept: 'لن يحفظ هذا المتصفح تقدّم اللعبة: يمكنك متابعة اللعب، لكنها ستبدأ من جديد في المرة القادمة.',
      progressMayNotBeKept: 'قد لا يحفظ هذا المتصفح تقدّم اللعبة.',
      openInAnotherTab: 'اللعبة مفتوحة في علامة تبويب أخرى.',
      playedInAnotherTab: 'تُلعب اللعبة الآن في علامة تبويب أخرى.',
      playHere: 'العب هنا',
    },
    hi: {
      lang: 'hi', dir: 'ltr',
      loading: 'लोड हो रहा है…',
      networkGone: 'इंटरनेट कनेक्शन नहीं है। कनेक्शन लौटते ही खेल आगे चलेगा।',
      retry: 'फिर से कोशिश करें',
      noWebAssembly: 'यह ब्राउज़र यह खेल नहीं चला सकता।',
      noWebGL: 'यह ब्राउज़र खेल नहीं दिखा सकता (WebGL बंद है या उपलब्ध नहीं है)।',
      stopped: 'खेल रुक गया। फिर से खेलने के लिए पेज दोबारा लोड करें।',
      progressNotKept: 'यह ब्राउज़र खेल की प्रगति नहीं रखेगा: आप खेलते रह सकते हैं, पर अगली बार खेल शुरू से होगा।',
      progressMayNotBeKept: 'हो सकता है कि यह ब्राउज़र खेल की प्रगति न सहेजे।',
      openInAnotherTab: 'खेल किसी दूसरे टैब में खुला है।',
      playedInAnotherTab: 'खेल अब किसी दूसरे टैब में खेला जा रहा है।',
      playHere: 'यहाँ खेलें',
    },
    en: {
      lang: 'en', dir: 'ltr',
      loading: 'Loading…',
      networkGone: 'No internet connection. The game will go on once it is back.',
      retry: 'Try again',
      noWebAssembly: 'This browser cannot run the game.',
      noWebGL: 'This browser cannot draw the game (WebGL is switched off or missing).',
      stopped: 'The game stopped. Reload the page to play again.',
      progressNotKept: 'This browser will not keep the game’s progress: you can play on, but it starts afresh next time.',
      progressMayNotBeKept: 'This browser may not keep the game’s progress.',
      openInAnotherTab: 'The game is open in another tab.',
      playedInAnotherTab: 'The game is now being played in another tab.',
      playHere: 'Play here',
    },
  };
  // The game's language ids, in order, as codes.
  var codeOfId = ['zh', 'fr', 'de', 'es', 'ru', 'ko', 'ja', 'nl', 'ar', 'hi', 'en'];

  return {
    codes: codeOfId.slice(),
    // The messages for a two-letter code ('fr', 'fr-CA' and 'FR' alike); English for any other.
    forCode: function (code) {
      var language = String(code || '').slice(0, 2).toLowerCase();
      return table[language] || table.en;
    },
    // The messages for one of the game's language ids (0 to 10); English for any other.
    forLanguageId: function (id) {
      return table[codeOfId[id]] || table.en;
    },
  };
})();
