import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './index.css';
import { installErrorCapture } from './errorLog/capture.js';
import AppShell from './shell/AppShell.jsx';
import { clearWorkingAreaStorage } from './workingArea/report/particulars.js';

installErrorCapture();
// A page start is a sign-out: nothing of an earlier user's working area stays.
clearWorkingAreaStorage();

createRoot(document.getElementById('root')).render(
  <StrictMode>
    <AppShell />
  </StrictMode>,
);
