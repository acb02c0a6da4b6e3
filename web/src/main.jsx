import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './index.css';
import { installErrorCapture } from './errorLog/capture.js';
import AppShell from './shell/AppShell.jsx';

installErrorCapture();

createRoot(document.getElementById('root')).render(
  <StrictMode>
    <AppShell />
  </StrictMode>,
);
