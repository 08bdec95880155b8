// Brings the test stack up once per run and hands its addresses to the workers through the environment.
import type { FullConfig } from '@playwright/test';
import { buildPortal, freePort, loopback, makeTempDir, removeDir, ServiceProcess, servePortal } from './stack';

export default async function globalSetup(_config: FullConfig): Promise<() => Promise<void>> {
  // A portal built earlier (VELLORA_E2E_PORTAL_DIR) only works with the service port it was built for.
  const fixedPort = Number(process.env.VELLORA_E2E_SERVICE_PORT ?? 0);
  if (process.env.VELLORA_E2E_PORTAL_DIR && !fixedPort) {
    throw new Error('e2e: VELLORA_E2E_PORTAL_DIR needs VELLORA_E2E_SERVICE_PORT, the port its service origin names');
  }
  const portalPort = await freePort();
  const portalOrigin = `http://${loopback}:${String(portalPort)}`;
  const owned: string[] = [];
  const dataDir = makeTempDir('vellora-e2e-data-');
  owned.push(dataDir);

  const service = await ServiceProcess.start({ dataDir, port: fixedPort, allowedOrigins: [portalOrigin] });
  const serviceOrigin = `http://${loopback}:${String(service.port)}`;
  let portal: Awaited<ReturnType<typeof servePortal>> | undefined;
  try {
    let portalDir = process.env.VELLORA_E2E_PORTAL_DIR ?? '';
    if (!portalDir) {
      portalDir = makeTempDir('vellora-e2e-portal-');
      owned.push(portalDir);
      buildPortal(serviceOrigin, portalDir);
    }
    portal = await servePortal(portalDir, portalPort);
  } catch (error) {
    await service.stop();
    owned.forEach(removeDir);
    throw error;
  }

  process.env.VELLORA_E2E_SERVICE_ORIGIN = serviceOrigin;
  process.env.VELLORA_E2E_PORTAL_ORIGIN = portalOrigin;
  process.env.VELLORA_E2E_DATA_DIR = dataDir;
  console.log(`e2e: portal ${portalOrigin}, service ${serviceOrigin}, data ${dataDir}`);

  return async () => {
    await new Promise<void>((resolve) => portal?.close(() => resolve()));
    portal?.closeAllConnections();
    await service.stop();
    if (!process.env.VELLORA_E2E_KEEP) owned.forEach(removeDir);
  };
}
