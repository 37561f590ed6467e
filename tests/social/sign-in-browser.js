#!/usr/bin/env node
// A player in a real browser: Debian's Chromium, headless, driven by puppeteer-core, opens the
// sign-in page it is given, fills in the display name, e-mail and password of KELO_TEST_SIGNIN_NAME,
// KELO_TEST_SIGNIN_EMAIL and KELO_TEST_SIGNIN_PASSWORD (the password when the page asks one), presses Continue (or Cancel with KELO_TEST_SIGNIN_CANCEL=1) and waits
// until the provider has sent it back to the game's loopback page. The game's social login
// starts it as its browser ("social_browser"), with the page's address as the one argument.
//
// Exit status 0 when the game's page was reached, 1 otherwise, with the reason on stderr.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const kTimeoutMs = 15000;

async function main() {
  const url = process.argv[2];
  if (!url) throw new Error('usage: sign-in-browser.js SIGN_IN_URL');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kelo-chromium-'));
  const args = ['--headless', '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', `--user-data-dir=${profile}`];
  // Chromium's sandbox cannot start for root; a normal user keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.KELO_TEST_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
    timeout: kTimeoutMs,
  });
  try {
    const page = await browser.newPage();
    page.setDefaultTimeout(kTimeoutMs);
    // The page must work without scripts: none run in it here.
    await page.setJavaScriptEnabled(false);
    await page.goto(url, {waitUntil: 'load'});
    if (process.env.KELO_TEST_SIGNIN_CANCEL === '1') {
      await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#cancel')]);
    } else {
      await page.type('#name', process.env.KELO_TEST_SIGNIN_NAME || 'Player');
      await page.type('#email', process.env.KELO_TEST_SIGNIN_EMAIL || 'player@example.org');
      if (await page.$('#password'))
        await page.type('#password', process.env.KELO_TEST_SIGNIN_PASSWORD || 'player-password-1');
      await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#allow')]);
    }
    const landed = new URL(page.url());
    if (landed.hostname !== '127.0.0.1') throw new Error(`ended on ${landed.origin}${landed.pathname}, not the game`);
    if (process.env.KELO_TEST_SIGNIN_CANCEL !== '1' && !(await page.$('#done')))
      throw new Error('the game did not take the sign-in');
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().then(() => process.exit(0), (error) => {
  console.error(`sign-in-browser: ${error.message}`);
  process.exit(1);
});
