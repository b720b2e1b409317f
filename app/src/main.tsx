import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { displayPreferences } from './shell/preferences/useDisplayPreferences';

// The device's theme and form display apply before the first screen, the loading text included.
displayPreferences();

const racine = document.getElementById('root');
if (racine) {
  createRoot(racine).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}
