// app.js - puts the greeting on the page.
'use strict';

/*
 * Runs once the page has loaded.
 */
window.addEventListener('load', () => {
  const target = document.getElementById('greeting');
  target.textContent = 'Hello from the demo';
});
