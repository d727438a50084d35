// The web edition in Debian's Firefox ESR on a virtual X server
// (tests/web/WebSuite.mjs), and there without any sound output.
import assert from 'node:assert/strict';
import { it } from 'node:test';

import { waitFor } from './Browser.mjs';
import { describeBrowser } from './WebSuite.mjs';

describeBrowser('firefox', {
  extra(context) {
    // Firefox never starts an audio context without a sound output; the
    // show plays all the same, silently, on its real-time clock.
    it('plays without a sound output', { timeout: 3 * 60 * 1000 }, async () => {
      const launched = await context.launch({ width: 640, height: 480, sound: false });
      const page = await context.open(launched, '?size=640x480');
      await page.click('#start');
      await waitFor(page, 'window.sorvanel.framesShown >= 30', 120, 'frames on the canvas');
      await waitFor(page, `window.sorvanel.sound !== 'starting'`, 30, 'the sound to give up');
      assert.equal(await page.evaluate('window.sorvanel.sound'), 'unavailable');
      const shown = await page.evaluate('window.sorvanel.framesShown');
      await waitFor(page, `window.sorvanel.framesShown >= ${shown + 30}`, 60, 'frames after the sound gave up');
      await page.keyboard.press('Escape');
      await waitFor(page, 'window.sorvanel.exitCode !== null', 60, 'the show to end');
      assert.equal(await page.evaluate('window.sorvanel.exitCode'), 0);
      await page.close();
    });
  },
});
