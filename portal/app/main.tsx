// The composition root: start-up in the order the portal depends on, then the frame.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { writeLocal } from '../core/api/storage';
import { Frame, Navigator, syncTime } from '../core/frame';
import { pages } from './pages';

function setLightTheme(): void {
  const root = document.documentElement;
  root.setAttribute('data-theme', 'light');
  root.style.colorScheme = 'light';
  writeLocal('vellora-theme', 'light');
}

setLightTheme();
const navigator = new Navigator();
navigator.start();
void syncTime();

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <Frame navigator={navigator} pages={pages} />
    </StrictMode>,
  );
}
console.log('Vellora App loaded - Ready!');
