// The web edition in Debian's headless Chromium (tests/web/WebSuite.mjs),
// with the end scroller's silent run, and on an emulated phone with touch.
import assert from 'node:assert/strict';
import { it } from 'node:test';

import { waitFor } from './Browser.mjs';
import { band, brightness, describeBrowser, keepPicture, kMinPsnr, nativeCapture, playInTestMode, psnr, screenshot, testQuery } from './WebSuite.mjs';

// A phone held upright: 360 x 740 CSS pixels at two device pixels each.
const kPhone = { width: 360, height: 740, scale: 2 };
const kPhoneShow = { fps: 5, seconds: 34 };
const phone = {
  viewport: { width: kPhone.width, height: kPhone.height, deviceScaleFactor: kPhone.scale, isMobile: true, hasTouch: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
};

describeBrowser('chromium', {
  scroller: true,
  extra(context) {
    it('starts with a tap on a phone held upright, the band across its width, and goes full screen by touch', async () => {
      const [width, height] = [kPhone.width * kPhone.scale, kPhone.height * kPhone.scale];
      const reference = nativeCapture(context.folder, 'native-phone', { width, height, ...kPhoneShow }, [-1]);
      reference.catch(() => {});
      const launched = await context.launch({ width: kPhone.width, height: kPhone.height });
      const page = await context.open(launched, testQuery(kPhoneShow, [], `&mute&screen=${kPhoneShow.fps * kPhoneShow.seconds - 1}`), { emulate: phone });
      const result = await playInTestMode(page, { start: () => page.tap('#start') });
      assert.equal(result.exitCode, 0, JSON.stringify(result.messages));
      assert.deepEqual(await page.evaluate('window.sorvanel.frameSize'), [width, height]);
      const screen = await screenshot(page);
      assert.deepEqual([screen.width, screen.height], [width, height]);
      const expected = (await reference).pictures.get(-1);
      const inBand = band(width, height);
      assert.equal(inBand.width, width);
      const value = psnr(screen.rgba, expected, width, height);
      await keepPicture('chromium-phone-page', screen.rgba, width, height);
      await keepPicture('chromium-phone-native', expected, width, height);
      console.log(`chromium phone ${width}x${height}: ${value.toFixed(1)} dB against the native frame, band ${inBand.width}x${inBand.height}`);
      assert.ok(brightness(expected, width, inBand) > 20, 'the native frame shows nothing in its band');
      assert.ok(value >= kMinPsnr, `${value.toFixed(1)} dB`);
      await page.close();

      const live = await context.open(launched, '', { emulate: phone });
      await live.tap('#start');
      await waitFor(live, 'window.sorvanel.framesShown >= 10', 120, 'frames on the canvas');
      await waitFor(live, `getComputedStyle(document.getElementById('controls')).display !== 'none'`, 10, 'the full-screen control');
      await live.tap('#fullscreen');
      await waitFor(live, 'document.fullscreenElement !== null', 10, 'full screen');
      await live.tap('#fullscreen');
      await waitFor(live, 'document.fullscreenElement === null', 10, 'the end of full screen');
      await waitFor(live, 'window.sorvanel.framesShown >= 20', 60, 'frames after full screen');
      await live.keyboard.press('Escape');
      await waitFor(live, 'window.sorvanel.exitCode !== null', 60, 'the show to end');
      await live.close();
    });
  },
});
